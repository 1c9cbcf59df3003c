/*
 * Finds the focused element's caret on screen through UI Automation. make_uia_caret_finder makes
 * the automation object once and keeps it in a shared pointer captured by the returned finder.
 * Each call of the finder gets the focused element, wraps it in ComFocusedElement and passes it to
 * find_caret_point through the FocusedElement interface. Text ranges are wrapped in ComCaretRange
 * for caret_point_from_range. The wrappers borrow raw pointers whose references a ComRef holds for
 * the whole call.
 */
#include "hotkey/uia_caret.hpp"

#include <memory>
#include <utility>

#include "hotkey/caret_point.hpp"
#include "hotkey/uia_interfaces.hpp"

namespace hotkey {

namespace {

// One reference to a COM object, released once.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    // Moving leaves the source null, so only one destructor releases the reference.
    ComRef(ComRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ~ComRef() {
        if (p_) p_->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    // put and put_void hand out the slot for a COM out-parameter and do not release what is held,
    // so each use here is on an empty ComRef.
    T** put() { return &p_; }
    void** put_void() { return reinterpret_cast<void**>(&p_); }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// A failed UI Automation call leaves an error information object behind;
// it is taken and let go so that none piles up on the worker's thread.
bool succeeded(HRESULT result) {
    if (SUCCEEDED(result)) return true;
    IErrorInfo* info = nullptr;
    // GetErrorInfo clears the thread's error object and passes it over with a reference, which
    // Release drops; S_FALSE means there was none.
    if (::GetErrorInfo(0, &info) == S_OK && info) info->Release();
    return false;
}

std::optional<RangeRect> range_first_rect(uia::IUIAutomationTextRange* range) {
    SAFEARRAY* array = nullptr;
    // UI Automation returns a flat array of doubles, four per rectangle (left, top, width,
    // height); a failed call or null array gives no rectangle.
    if (!succeeded(range->GetBoundingRectangles(&array)) || !array) return std::nullopt;
    std::optional<RangeRect> rect;
    LONG low = 0, high = -1;
    VARTYPE type = VT_EMPTY;
    // Only a one-dimensional VT_R8 array with at least four elements is read, so values[0..3] are
    // in bounds; bounds 0..7 give eight values, two rectangles, and only the first is taken.
    if (::SafeArrayGetDim(array) == 1 && SUCCEEDED(::SafeArrayGetVartype(array, &type)) && type == VT_R8 && SUCCEEDED(::SafeArrayGetLBound(array, 1, &low)) &&
        SUCCEEDED(::SafeArrayGetUBound(array, 1, &high)) && high - low + 1 >= 4) {
        double* values = nullptr;
        if (SUCCEEDED(::SafeArrayAccessData(array, reinterpret_cast<void**>(&values)))) {
            rect = RangeRect{values[0], values[1], values[2], values[3]};
            ::SafeArrayUnaccessData(array);
        }
    }
    ::SafeArrayDestroy(array);
    return rect;
}

class ComCaretRange : public CaretRange {
public:
    // Borrows the range; the caller's ComRef keeps it alive while this wrapper is used.
    explicit ComCaretRange(uia::IUIAutomationTextRange* range) : range_(range) {}

    std::optional<RangeRect> first_rect() override { return range_first_rect(range_); }

    // A degenerate caret range can have no rectangles; a clone expanded to its enclosing character
    // can, and range_ itself stays unchanged.
    std::optional<RangeRect> first_rect_of_character() override {
        ComRef<uia::IUIAutomationTextRange> clone;
        if (!succeeded(range_->Clone(clone.put())) || !clone) return std::nullopt;
        if (!succeeded(clone->ExpandToEnclosingUnit(uia::TextUnit_Character))) return std::nullopt;
        return range_first_rect(clone.get());
    }

    // Moving the clone's start back one character takes in the character before the caret; at the
    // start of the text moved stays 0 and the rectangle is still asked for.
    std::optional<RangeRect> first_rect_with_character_before() override {
        ComRef<uia::IUIAutomationTextRange> clone;
        if (!succeeded(range_->Clone(clone.put())) || !clone) return std::nullopt;
        int moved = 0;
        if (!succeeded(clone->MoveEndpointByUnit(uia::TextPatternRangeEndpoint_Start, uia::TextUnit_Character, -1,
                                                 &moved))) {
            return std::nullopt;
        }
        return range_first_rect(clone.get());
    }

private:
    uia::IUIAutomationTextRange* range_;
};

class ComFocusedElement : public FocusedElement {
public:
    explicit ComFocusedElement(uia::IUIAutomationElement* element) : element_(element) {}

    // GetCurrentPatternAs can succeed with a null pattern when the element does not support the
    // pattern, hence both checks.
    std::optional<ScreenPoint> active_caret_point() override {
        ComRef<uia::IUIAutomationTextPattern2> pattern;
        if (!succeeded(element_->GetCurrentPatternAs(uia::UIA_TextPattern2Id, uia::IID_IUIAutomationTextPattern2,
                                                     pattern.put_void())) ||
            !pattern) {
            return std::nullopt;
        }
        BOOL active = FALSE;
        ComRef<uia::IUIAutomationTextRange> range;
        // is_active is false when the control holding the caret lacks keyboard focus; such a caret
        // range is not used.
        if (!succeeded(pattern->GetCaretRange(&active, range.put())) || !range || !active) return std::nullopt;
        ComCaretRange caret(range.get());
        return caret_point_from_range(caret);
    }

    std::optional<ScreenPoint> selection_point() override {
        ComRef<uia::IUIAutomationTextPattern> pattern;
        if (!succeeded(element_->GetCurrentPatternAs(uia::UIA_TextPatternId, uia::IID_IUIAutomationTextPattern,
                                                     pattern.put_void())) ||
            !pattern) {
            return std::nullopt;
        }
        ComRef<uia::IUIAutomationTextRangeArray> ranges;
        if (!succeeded(pattern->GetSelection(ranges.put())) || !ranges) return std::nullopt;
        int length = 0;
        // Only the first selected range is used; an empty selection gives nothing.
        if (!succeeded(ranges->get_Length(&length)) || length < 1) return std::nullopt;
        ComRef<uia::IUIAutomationTextRange> first;
        if (!succeeded(ranges->GetElement(0, first.put())) || !first) return std::nullopt;
        ComCaretRange range(first.get());
        return caret_point_from_range(range);
    }

    std::optional<ElementRect> bounding_rectangle() override {
        RECT rect{};
        if (!succeeded(element_->get_CurrentBoundingRectangle(&rect))) return std::nullopt;
        // RECT's right and bottom are passed as edges, not as width and height.
        return ElementRect{rect.left, rect.top, rect.right, rect.bottom};
    }

private:
    uia::IUIAutomationElement* element_;
};

std::optional<ScreenPoint> find_with(uia::IUIAutomation* automation) {
    ComRef<uia::IUIAutomationElement> element;
    if (!succeeded(automation->GetFocusedElement(element.put())) || !element) return std::nullopt;
    ComFocusedElement focused(element.get());
    return find_caret_point(focused);
}

}  // namespace

std::optional<CaretFinder> make_uia_caret_finder() {
    // A shared pointer because std::function needs a copyable callable and ComRef is move-only;
    // every copy of the finder shares one automation object, released with the last copy.
    auto automation = std::make_shared<ComRef<uia::IUIAutomation>>();
    if (!succeeded(::CoCreateInstance(uia::CLSID_CUIAutomation8, nullptr, CLSCTX_INPROC_SERVER,
                                      uia::IID_IUIAutomation, automation->put_void())) ||
        !*automation) {
        return std::nullopt;
    }
    ComRef<uia::IUIAutomation2> timeouts;
    // Without IUIAutomation2 the finder is still made and the calls keep their default time-outs.
    if (SUCCEEDED((*automation)->QueryInterface(uia::IID_IUIAutomation2, timeouts.put_void())) && timeouts) {
        // Each automation call then ends within the asker's deadline.
        timeouts->put_ConnectionTimeout(300);
        timeouts->put_TransactionTimeout(300);
    }
    return CaretFinder([automation] { return find_with(automation->get()); });
}

}  // namespace hotkey
