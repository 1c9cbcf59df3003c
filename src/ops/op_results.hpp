#pragma once

#include <optional>
#include <string>

#include "store/store_error.hpp"

// The result of one request as the user will learn of it: nothing (done, or
// nothing to tell), or an outcome for the notice.
namespace ops {

using OpResult = std::optional<store::OpOutcome>;

inline OpResult failed(std::string text) { return store::OpOutcome{store::OpOutcome::Kind::Failed, std::move(text)}; }

inline OpResult from_store_error(const store::StoreOpError& error) { return store::describe_op_result(error); }

// A request that the end of the program stopped: nothing to tell (the end
// has named it).
inline OpResult withdrawn() { return from_store_error(store::StoreOpError::of(store::StoreOpError::Kind::Closed)); }

}  // namespace ops
