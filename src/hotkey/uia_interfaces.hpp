#pragma once

// The few UI Automation interfaces that the caret worker calls, declared
// here from their published interface ids and method order, because the
// MinGW headers do not have them. Slots the worker never calls are kept as
// placeholders so that every called method sits at its place in the table.

#include <objbase.h>
#include <oaidl.h>
#include <windows.h>

namespace hotkey::uia {

// {e22ad333-b25f-460c-83d0-0581107395c9}
inline constexpr CLSID CLSID_CUIAutomation8 = {0xe22ad333, 0xb25f, 0x460c, {0x83, 0xd0, 0x05, 0x81, 0x10, 0x73, 0x95, 0xc9}};
// {30cbe57d-d9d0-452a-ab13-7ac5ac4825ee}
inline constexpr IID IID_IUIAutomation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
// {34723aff-0c9d-49d0-9896-7ab52df8cd8a}
inline constexpr IID IID_IUIAutomation2 = {0x34723aff, 0x0c9d, 0x49d0, {0x98, 0x96, 0x7a, 0xb5, 0x2d, 0xf8, 0xcd, 0x8a}};
// {32eba289-3583-42c9-9c59-3b6d9a1e9b6a}
inline constexpr IID IID_IUIAutomationTextPattern = {
    0x32eba289, 0x3583, 0x42c9, {0x9c, 0x59, 0x3b, 0x6d, 0x9a, 0x1e, 0x9b, 0x6a}};
// {506a921a-fcc9-409f-b23b-37eb74106872}
inline constexpr IID IID_IUIAutomationTextPattern2 = {
    0x506a921a, 0xfcc9, 0x409f, {0xb2, 0x3b, 0x37, 0xeb, 0x74, 0x10, 0x68, 0x72}};

inline constexpr int UIA_TextPatternId = 10014;
inline constexpr int UIA_TextPattern2Id = 10024;
inline constexpr int TextUnit_Character = 0;
inline constexpr int TextPatternRangeEndpoint_Start = 0;

#define TAVIN_UIA_SLOT(n) virtual HRESULT STDMETHODCALLTYPE unused_##n() = 0

struct IUIAutomationTextRange : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Clone(IUIAutomationTextRange** clone) = 0;
    TAVIN_UIA_SLOT(4);  // Compare
    TAVIN_UIA_SLOT(5);  // CompareEndpoints
    virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(int text_unit) = 0;
    TAVIN_UIA_SLOT(7);  // FindAttribute
    TAVIN_UIA_SLOT(8);  // FindText
    TAVIN_UIA_SLOT(9);  // GetAttributeValue
    virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** rectangles) = 0;
    TAVIN_UIA_SLOT(11);  // GetEnclosingElement
    TAVIN_UIA_SLOT(12);  // GetText
    TAVIN_UIA_SLOT(13);  // Move
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int text_unit, int count, int* moved) = 0;
};

struct IUIAutomationTextRangeArray : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Length(int* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetElement(int index, IUIAutomationTextRange** element) = 0;
};

struct IUIAutomationTextPattern : IUnknown {
    TAVIN_UIA_SLOT(3);  // RangeFromPoint
    TAVIN_UIA_SLOT(4);  // RangeFromChild
    virtual HRESULT STDMETHODCALLTYPE GetSelection(IUIAutomationTextRangeArray** ranges) = 0;
};

struct IUIAutomationTextPattern2 : IUnknown {
    TAVIN_UIA_SLOT(3);  // RangeFromPoint
    TAVIN_UIA_SLOT(4);  // RangeFromChild
    TAVIN_UIA_SLOT(5);  // GetSelection
    TAVIN_UIA_SLOT(6);  // GetVisibleRanges
    TAVIN_UIA_SLOT(7);  // get_DocumentRange
    TAVIN_UIA_SLOT(8);  // get_SupportedTextSelection
    TAVIN_UIA_SLOT(9);  // RangeFromAnnotation
    virtual HRESULT STDMETHODCALLTYPE GetCaretRange(BOOL* is_active, IUIAutomationTextRange** range) = 0;
};

struct IUIAutomationElement : IUnknown {
    TAVIN_UIA_SLOT(3);   // SetFocus
    TAVIN_UIA_SLOT(4);   // GetRuntimeId
    TAVIN_UIA_SLOT(5);   // FindFirst
    TAVIN_UIA_SLOT(6);   // FindAll
    TAVIN_UIA_SLOT(7);   // FindFirstBuildCache
    TAVIN_UIA_SLOT(8);   // FindAllBuildCache
    TAVIN_UIA_SLOT(9);   // BuildUpdatedCache
    TAVIN_UIA_SLOT(10);  // GetCurrentPropertyValue
    TAVIN_UIA_SLOT(11);  // GetCurrentPropertyValueEx
    TAVIN_UIA_SLOT(12);  // GetCachedPropertyValue
    TAVIN_UIA_SLOT(13);  // GetCachedPropertyValueEx
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(int pattern_id, REFIID riid, void** pattern) = 0;
    TAVIN_UIA_SLOT(15);  // GetCachedPatternAs
    TAVIN_UIA_SLOT(16);  // GetCurrentPattern
    TAVIN_UIA_SLOT(17);  // GetCachedPattern
    TAVIN_UIA_SLOT(18);  // GetCachedParent
    TAVIN_UIA_SLOT(19);  // GetCachedChildren
    TAVIN_UIA_SLOT(20);  // get_CurrentProcessId
    TAVIN_UIA_SLOT(21);  // get_CurrentControlType
    TAVIN_UIA_SLOT(22);  // get_CurrentLocalizedControlType
    TAVIN_UIA_SLOT(23);  // get_CurrentName
    TAVIN_UIA_SLOT(24);  // get_CurrentAcceleratorKey
    TAVIN_UIA_SLOT(25);  // get_CurrentAccessKey
    TAVIN_UIA_SLOT(26);  // get_CurrentHasKeyboardFocus
    TAVIN_UIA_SLOT(27);  // get_CurrentIsKeyboardFocusable
    TAVIN_UIA_SLOT(28);  // get_CurrentIsEnabled
    TAVIN_UIA_SLOT(29);  // get_CurrentAutomationId
    TAVIN_UIA_SLOT(30);  // get_CurrentClassName
    TAVIN_UIA_SLOT(31);  // get_CurrentHelpText
    TAVIN_UIA_SLOT(32);  // get_CurrentCulture
    TAVIN_UIA_SLOT(33);  // get_CurrentIsControlElement
    TAVIN_UIA_SLOT(34);  // get_CurrentIsContentElement
    TAVIN_UIA_SLOT(35);  // get_CurrentIsPassword
    TAVIN_UIA_SLOT(36);  // get_CurrentNativeWindowHandle
    TAVIN_UIA_SLOT(37);  // get_CurrentItemType
    TAVIN_UIA_SLOT(38);  // get_CurrentIsOffscreen
    TAVIN_UIA_SLOT(39);  // get_CurrentOrientation
    TAVIN_UIA_SLOT(40);  // get_CurrentFrameworkId
    TAVIN_UIA_SLOT(41);  // get_CurrentIsRequiredForForm
    TAVIN_UIA_SLOT(42);  // get_CurrentItemStatus
    virtual HRESULT STDMETHODCALLTYPE get_CurrentBoundingRectangle(RECT* rectangle) = 0;
};

struct IUIAutomation : IUnknown {
    TAVIN_UIA_SLOT(3);  // CompareElements
    TAVIN_UIA_SLOT(4);  // CompareRuntimeIds
    TAVIN_UIA_SLOT(5);  // GetRootElement
    TAVIN_UIA_SLOT(6);  // ElementFromHandle
    TAVIN_UIA_SLOT(7);  // ElementFromPoint
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(IUIAutomationElement** element) = 0;
};

// IUIAutomation's 55 methods come first; only the time-outs are called.
struct IUIAutomation2 : IUnknown {
    TAVIN_UIA_SLOT(3);  TAVIN_UIA_SLOT(4);  TAVIN_UIA_SLOT(5);  TAVIN_UIA_SLOT(6);  TAVIN_UIA_SLOT(7);
    TAVIN_UIA_SLOT(8);  TAVIN_UIA_SLOT(9);  TAVIN_UIA_SLOT(10); TAVIN_UIA_SLOT(11); TAVIN_UIA_SLOT(12);
    TAVIN_UIA_SLOT(13); TAVIN_UIA_SLOT(14); TAVIN_UIA_SLOT(15); TAVIN_UIA_SLOT(16); TAVIN_UIA_SLOT(17);
    TAVIN_UIA_SLOT(18); TAVIN_UIA_SLOT(19); TAVIN_UIA_SLOT(20); TAVIN_UIA_SLOT(21); TAVIN_UIA_SLOT(22);
    TAVIN_UIA_SLOT(23); TAVIN_UIA_SLOT(24); TAVIN_UIA_SLOT(25); TAVIN_UIA_SLOT(26); TAVIN_UIA_SLOT(27);
    TAVIN_UIA_SLOT(28); TAVIN_UIA_SLOT(29); TAVIN_UIA_SLOT(30); TAVIN_UIA_SLOT(31); TAVIN_UIA_SLOT(32);
    TAVIN_UIA_SLOT(33); TAVIN_UIA_SLOT(34); TAVIN_UIA_SLOT(35); TAVIN_UIA_SLOT(36); TAVIN_UIA_SLOT(37);
    TAVIN_UIA_SLOT(38); TAVIN_UIA_SLOT(39); TAVIN_UIA_SLOT(40); TAVIN_UIA_SLOT(41); TAVIN_UIA_SLOT(42);
    TAVIN_UIA_SLOT(43); TAVIN_UIA_SLOT(44); TAVIN_UIA_SLOT(45); TAVIN_UIA_SLOT(46); TAVIN_UIA_SLOT(47);
    TAVIN_UIA_SLOT(48); TAVIN_UIA_SLOT(49); TAVIN_UIA_SLOT(50); TAVIN_UIA_SLOT(51); TAVIN_UIA_SLOT(52);
    TAVIN_UIA_SLOT(53); TAVIN_UIA_SLOT(54); TAVIN_UIA_SLOT(55); TAVIN_UIA_SLOT(56); TAVIN_UIA_SLOT(57);
    TAVIN_UIA_SLOT(58);  // get_AutoSetFocus
    TAVIN_UIA_SLOT(59);  // put_AutoSetFocus
    TAVIN_UIA_SLOT(60);  // get_ConnectionTimeout
    virtual HRESULT STDMETHODCALLTYPE put_ConnectionTimeout(DWORD ms) = 0;
    TAVIN_UIA_SLOT(62);  // get_TransactionTimeout
    virtual HRESULT STDMETHODCALLTYPE put_TransactionTimeout(DWORD ms) = 0;
};

#undef TAVIN_UIA_SLOT

}  // namespace hotkey::uia
