#pragma once
// Starting another program: always with an argument list, never through a shell.
#include <string>
#include <vector>

namespace rr {

// Starts `program` (looked up on PATH when it holds no '/') with `args` as its arguments, each
// passed as one argument exactly as given, and does not wait for it. Its standard input and output
// go to /dev/null and it inherits no descriptors beyond standard error. False, with the reason in
// `error` when given, when it could not be started.
bool startProgram(const std::string& program, const std::vector<std::string>& args,
                  std::string* error = nullptr);

}  // namespace rr
