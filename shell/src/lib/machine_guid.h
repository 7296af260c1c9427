// The machine's installation identifier, as the registry console tool reports it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace inkwhirl {

// Runs `reg query HKLM\SOFTWARE\Microsoft\Cryptography /v MachineGuid` and returns the
// identifier, or "reg 调用失败: …" / "未能读取 MachineGuid".
Result<std::string> readMachineGuid();

// The last token of the first output line that contains "MachineGuid", if any.
std::optional<std::string> machineGuidFromRegOutput(std::string_view output);

}  // namespace inkwhirl
