// The Windows platform functions against the real system, under Wine in the test run.
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "machine_guid.h"
#include "platform.h"
#include "system_error.h"
#include "wide_text.h"

namespace inkwhirl {
namespace {

namespace fs = std::filesystem;
using windows_host::narrow;

// Reads MachineGuid straight from the 64-bit registry view, which RRF_SUBKEY_WOW6464KEY selects
// whatever the test's own bitness. size is in bytes (256), and any failure gives "", which the
// callers' 36-character assertions catch.
std::string registryMachineGuid() {
  wchar_t value[128] = L"";
  DWORD size = sizeof value;
  const LSTATUS status =
      RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid",
                   RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, value, &size);
  return status == ERROR_SUCCESS ? windows_host::narrow(value) : "";
}

TEST(ReadMachineGuid, AnswersTheRegistryValueThroughTheRealRegTool) {
  const std::string expected = registryMachineGuid();
  ASSERT_EQ(expected.size(), 36u) << "the registry holds no MachineGuid";
  const Result<std::string> guid = readMachineGuid();
  ASSERT_TRUE(guid) << guid.error();
  EXPECT_EQ(guid.value(), expected);
}

// A reg.exe beside the program or in its working folder (a download folder, say) would be started
// before the system's own if the tool were started by name.
TEST(ReadMachineGuid, IgnoresARegToolBesideTheProgramAndInTheWorkingFolder) {
  // Copies the argument-echoing tool as reg.exe beside the test executable and into a fresh
  // working folder. If readMachineGuid ran either copy, its answer would be bracketed arguments
  // instead of the GUID.
  const std::string expected = registryMachineGuid();
  ASSERT_EQ(expected.size(), 36u) << "the registry holds no MachineGuid";
  wchar_t self[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const fs::path beside = fs::path(self).parent_path() / "reg.exe";
  const fs::path working =
      fs::temp_directory_path() / ("inkwhirl-cwd-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(working);
  const fs::path before = fs::current_path();
  for (const fs::path& planted : {beside, working / "reg.exe"}) {
    fs::copy_file(ECHO_ARGS, planted, fs::copy_options::overwrite_existing);
  }
  fs::current_path(working);

  const Result<std::string> guid = readMachineGuid();

  // The working folder is restored and the planted copies removed before asserting, so a failed
  // ASSERT leaves no changed folder or stray reg.exe behind.
  fs::current_path(before);
  fs::remove(beside);
  fs::remove_all(working);
  ASSERT_TRUE(guid) << guid.error();
  EXPECT_EQ(guid.value(), expected);
}

// Nested folders are made with their parents, and a folder already there counts as made. A path
// naming a file, or a path below a file, fails.
TEST(CreateFolderWithParents, MakesTheFolderAndTakesOneThereButNoFile) {
  const fs::path root =
      fs::temp_directory_path() / ("inkwhirl-folders-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(root);
  std::ofstream(root / "a-file") << "not a folder";
  struct Case {
    fs::path folder;
    bool made;
  };
  for (const Case& c : {
           Case{root / "new" / "nested", true},
           Case{root / "new", true},  // there already
           Case{root / "a-file", false},
           Case{root / "a-file" / "below", false},
       }) {
    const Result<Done> made = platform::createFolderWithParents(narrow(c.folder.wstring()));
    EXPECT_EQ(static_cast<bool>(made), c.made) << c.folder << (made ? "" : made.error());
    if (c.made) {
      EXPECT_TRUE(fs::is_directory(c.folder)) << c.folder;
    }
  }
  // The failure for an existing file carries the system text for ERROR_ALREADY_EXISTS.
  EXPECT_EQ(platform::createFolderWithParents(narrow((root / "a-file").wstring())).error(),
            platform::describe(windows_host::systemError(ERROR_ALREADY_EXISTS)));
  fs::remove_all(root);
}

// Arguments with spaces, empty ones, quotes, trailing and doubled backslashes, and non-ASCII text
// must reach the child unchanged through command-line quoting. The child's text-mode output ends
// each line with CRLF. "input=0" shows standard input was empty, and the 300 000 bytes the child
// writes to standard error must not appear in the result.
TEST(RunAndCaptureOutput, PassesEachArgumentUnchangedWithNullInputAndIgnoresTheRest) {
  const std::vector<std::string> arguments = {
      "query",      "HKLM\\SOFTWARE\\Microsoft\\Cryptography",
      "/v",         "two words",
      "",           "say \"hi\"",
      "trailing\\", "back\\\\\"slash",
      "中文 参数"};
  const Result<std::string, platform::SystemError> output =
      platform::runAndCaptureOutput(ECHO_ARGS, arguments);
  ASSERT_TRUE(output) << platform::describe(output.error());
  std::string expected;
  for (const std::string& argument : arguments) expected += "[" + argument + "]\r\n";
  expected += "input=0\r\n";
  EXPECT_EQ(output.value(), expected);
}

// A tool that is not found gives code 2, and describe appends " (os error 2)" to the system
// message, which must have no trailing newline.
TEST(RunAndCaptureOutput, AToolThatCannotStartGivesTheSystemMessageAndCode) {
  const Result<std::string, platform::SystemError> output =
      platform::runAndCaptureOutput("inkwhirl-no-such-tool", {"query"});
  ASSERT_FALSE(output);
  EXPECT_EQ(output.error().code, ERROR_FILE_NOT_FOUND);
  const std::string message = windows_host::systemError(ERROR_FILE_NOT_FOUND).message;
  ASSERT_FALSE(message.empty());
  EXPECT_NE(message.back(), '\n');
  EXPECT_EQ(platform::describe(output.error()), message + " (os error 2)");
}

// 8 << 20 = 8 MiB; the body must run on another thread whose stack limits span at least that size.
TEST(RunOnThreadWithStack, RunsTheBodyOnAThreadWithTheWholeStack) {
  ULONG_PTR low = 0, high = 0;
  DWORD threadId = 0;
  const Result<Done, platform::SystemError> ran = platform::runOnThreadWithStack(8 << 20, [&] {
    GetCurrentThreadStackLimits(&low, &high);
    threadId = GetCurrentThreadId();
  });
  ASSERT_TRUE(ran);
  EXPECT_NE(threadId, GetCurrentThreadId());
  EXPECT_GE(high - low, 8u << 20);
}

// 1 << 62 bytes of stack cannot be reserved, so the body must never run and the message must be
// the system text for the returned code.
TEST(RunOnThreadWithStack, AnImpossibleStackFailsWithTheSystemReason) {
  bool ran = false;
  const Result<Done, platform::SystemError> thread =
      platform::runOnThreadWithStack(std::size_t{1} << 62, [&] { ran = true; });
  ASSERT_FALSE(thread);
  EXPECT_FALSE(ran);
  EXPECT_EQ(thread.error().message, windows_host::systemError(thread.error().code).message);
  EXPECT_FALSE(thread.error().message.empty());
}

// Eight calls must give eight distinct values.
TEST(RandomBytes16, DiffersFromCallToCall) {
  std::set<std::array<unsigned char, 16>> seen;
  for (int i = 0; i < 8; ++i) seen.insert(platform::randomBytes16());
  EXPECT_EQ(seen.size(), 8u);
}

TEST(WebViewDataFolder, IsTheIdentifierInTheLocalApplicationDataFolder) {
  wchar_t* folder = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder)));
  const std::string expected = windows_host::narrow(folder) + "\\cn.tarnwick.inkwhirl";
  CoTaskMemFree(folder);
  EXPECT_EQ(platform::webViewDataFolder("cn.tarnwick.inkwhirl"), expected);
}

// Clearing first makes the test independent of earlier runs. No token reads as "", a second store
// replaces the first, and clearing an absent token still succeeds.
TEST(AssetToken, IsStoredLookedUpAndClearedInTheCredentialManager) {
  ASSERT_TRUE(platform::clearAssetToken());
  EXPECT_EQ(platform::lookUpAssetToken().value(), "");
  ASSERT_TRUE(platform::storeAssetToken("first-token"));
  ASSERT_TRUE(platform::storeAssetToken("令牌-second"));  // replaces the first
  EXPECT_EQ(platform::lookUpAssetToken().value(), "令牌-second");
  ASSERT_TRUE(platform::clearAssetToken());
  EXPECT_EQ(platform::lookUpAssetToken().value(), "");
  EXPECT_TRUE(platform::clearAssetToken()) << "clearing nothing is no failure";
}

}  // namespace
}  // namespace inkwhirl
