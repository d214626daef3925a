/*
 * Turns an errno value into the system's message and joins it to a failure text.
 */
#include "model/basics/Outcome.h"

#include <system_error>

std::string ErrorText(int error) { return std::system_category().message(error); }

Outcome Outcome::FailedWithError(const std::string& what, int error) {
    return Failed(error == 0 ? what : what + ": " + ErrorText(error));
}
