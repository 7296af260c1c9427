// Where the shell finds the helper programs installed with it (the `reg` tool): beside its own
// executable, then in the install's folder for helper programs, and only then on PATH, so that
// every way of starting it runs the same helper.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkwhirl::linux_host {

// The places to look for `name`, in order, for an executable at `executablePath`.
std::vector<std::string> helperProgramPlaces(std::string_view executablePath,
                                             std::string_view name);

// The first of those places that holds an executable file, for the running executable.
std::optional<std::string> installedHelperProgram(std::string_view name);

}  // namespace inkwhirl::linux_host
