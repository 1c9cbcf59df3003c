#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace store {

inline constexpr uint32_t kStoreSchemaVersion = 1;

// A failure of file work on the index and blob files.
struct StoreError {
    enum class Kind {
        Io,
        Parse,
        Serialize,
        BadTimestamp,
        BrokenPinnedTree,
        NewerSchema,
        MissingData,
        ImageTooLarge,
        OutOfMemory,
    };

    Kind kind = Kind::Io;
    std::string file;    // Parse, NewerSchema: the index file's name; Io: the file read, when known
    std::string detail;  // Io: the error's text; Parse: the detail; Serialize: the writer's
                         // message; MissingData, OutOfMemory: the format's name
    uint32_t version = 0;                // NewerSchema
    uint32_t width = 0, height = 0;      // ImageTooLarge

    static StoreError io(std::string error_text) { return {Kind::Io, {}, std::move(error_text)}; }
    static StoreError parse(std::string file, std::string detail) {
        return {Kind::Parse, std::move(file), std::move(detail)};
    }
    static StoreError serialize(std::string message) { return {Kind::Serialize, {}, std::move(message)}; }
    static StoreError bad_timestamp() { return {Kind::BadTimestamp}; }
    static StoreError broken_pinned_tree() { return {Kind::BrokenPinnedTree}; }
    static StoreError newer_schema(std::string file, uint32_t version) {
        return {Kind::NewerSchema, std::move(file), {}, version};
    }
    static StoreError missing_data(std::string format_name) { return {Kind::MissingData, {}, std::move(format_name)}; }
    static StoreError image_too_large(uint32_t width, uint32_t height) {
        return {Kind::ImageTooLarge, {}, {}, 0, width, height};
    }
    static StoreError out_of_memory(std::string format_name) { return {Kind::OutOfMemory, {}, std::move(format_name)}; }

    friend bool operator==(const StoreError&, const StoreError&) = default;
};

// The kind's fixed text with its fields filled in.
std::string display(const StoreError& error);

// A failure of a store operation.
struct StoreOpError {
    enum class Kind {
        Closed,
        Halted,
        ItemNotFound,
        FolderNotFound,
        EmptyFolderName,
        DuplicateFolderName,
        MoveIntoSelf,
        NoFormats,
        SaveTimedOut,
        IndexDeletesPending,
        ForeignGuard,
        HistoryWriteFailedRemoved,
        HistoryWriteFailedKept,
        FilesChangedWhileRunning,
        Store,
    };

    Kind kind = Kind::Closed;
    uint64_t count = 0;                // IndexDeletesPending
    std::optional<StoreError> error;   // HistoryWriteFailedRemoved, HistoryWriteFailedKept, Store

    static StoreOpError of(Kind kind) { return {kind}; }
    static StoreOpError index_deletes_pending(uint64_t count) { return {Kind::IndexDeletesPending, count}; }
    static StoreOpError wrapping(Kind kind, StoreError error) { return {kind, 0, std::move(error)}; }
    static StoreOpError store(StoreError error) { return wrapping(Kind::Store, std::move(error)); }

    friend bool operator==(const StoreOpError&, const StoreOpError&) = default;
};

std::string display(const StoreOpError& error);

// An operation the store turns down (closed, no such item, a taken folder
// name…), as the failed side of a result.
inline std::unexpected<StoreOpError> refused(StoreOpError::Kind kind) { return std::unexpected(StoreOpError::of(kind)); }

// What, if anything, to tell the user about a failed operation.
struct OpOutcome {
    enum class Kind { Done, Failed, DoneIndexPending };
    Kind kind = Kind::Done;
    std::string text;

    friend bool operator==(const OpOutcome&, const OpOutcome&) = default;
};

OpOutcome describe_op_result(const StoreOpError& error);

}  // namespace store
