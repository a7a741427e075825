#pragma once
// The steps of a handler that goes on when one of its steps fails.
#include <exception>

namespace drev::rules {

// Runs one step of a handler whose steps go on when one of them fails: an error ends
// that step only, and the handler carries on with its next one.
template <class Step>
void SkipOnError(Step&& run) {
    try {
        run();
    } catch (const std::exception&) {
        // Left behind on purpose: the handler's next step runs.
    }
}

}  // namespace drev::rules
