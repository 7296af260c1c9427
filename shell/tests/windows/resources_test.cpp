// The resources of the built executable, read back from the file as Windows reads them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <vector>

#include "wide_text.h"

namespace inkwhirl {
namespace {

using windows_host::narrow;
using windows_host::widen;

// Path of the built executable from the build's INKWHIRL_EXE, widened once because every Windows
// call in this file takes wide strings.
const std::wstring kExecutable = widen(INKWHIRL_EXE);

// Reads one value from the string table under the one language-and-code-page key in the query; a
// missing key or an empty value gives "", so the caller's comparison fails. block must come from
// GetFileVersionInfoW.
std::string versionString(const std::vector<BYTE>& block, const char* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring query = L"\\StringFileInfo\\080404b0\\" + widen(name);
  if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0) return "";
  // VerQueryValueW points into block itself, so the text is copied out before block goes away.
  return narrow(static_cast<const wchar_t*>(value));
}

TEST(ExecutableResources, VersionBlockNamesTheProductAndItsVersion) {
  // GetFileVersionInfoW fills a buffer the caller provides, so its size is asked first; 0 means
  // the file has no version resource.
  const DWORD size = GetFileVersionInfoSizeW(kExecutable.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(kExecutable.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root path yields the fixed-size structure inside block, so fixed is valid only while block
  // lives.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  const unsigned version[] = {HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                              HIWORD(fixed->dwFileVersionLS)};
  const std::string text = std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
                           std::to_string(version[2]);
  EXPECT_EQ(text, INKWHIRL_VERSION);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  EXPECT_EQ(versionString(block, "ProductName"), "LexiWarden 论文评审专家");
  EXPECT_EQ(versionString(block, "FileDescription"), "LexiWarden 论文评审专家");
  EXPECT_EQ(versionString(block, "ProductVersion"), INKWHIRL_VERSION);
  EXPECT_EQ(versionString(block, "FileVersion"), INKWHIRL_VERSION);
  EXPECT_EQ(versionString(block, "InternalName"), "inkwhirl");
  EXPECT_EQ(versionString(block, "OriginalFilename"), "inkwhirl.exe");
}

// The sizes of the images in an .ico file or an icon group resource: both start with the same
// header, and each entry starts with width and height (0 meaning 256).
std::vector<std::pair<int, int>> iconSizes(const BYTE* data, std::size_t entrySize) {
  // Both layouts keep the entry count as the WORD at byte 4 and the first entry at byte 6;
  // entrySize is 16 for an .ico file's entries and 14 for a group resource's.
  const WORD count = *reinterpret_cast<const WORD*>(data + 4);
  std::vector<std::pair<int, int>> sizes;
  for (WORD i = 0; i < count; ++i) {
    const BYTE* entry = data + 6 + i * entrySize;
    // A stored 0 stands for 256, so a byte pair 0,0 gives (256, 256) and 48,48 gives (48, 48).
    sizes.emplace_back(entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256);
  }
  return sizes;
}

// Maps the executable as data, so its resources are read without running any of its code.
class LoadedAsData : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExW(kExecutable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module_);
  }
  void TearDown() override { FreeLibrary(module_); }
  // Empty when the resource is absent; otherwise the view points into the mapped module and is
  // valid only until TearDown frees it.
  std::string_view resource(LPCWSTR name, LPCWSTR type) const {
    HRSRC found = FindResourceW(module_, name, type);
    if (!found) return {};
    return {static_cast<const char*>(LockResource(LoadResource(module_, found))),
            SizeofResource(module_, found)};
  }
  HMODULE module_ = nullptr;
};

TEST_F(LoadedAsData, IconGroupHoldsEveryImageOfTheProjectIcon) {
  const std::string_view group = resource(MAKEINTRESOURCEW(1), RT_GROUP_ICON);
  ASSERT_FALSE(group.empty());
  std::ifstream file(INKWHIRL_ICON, std::ios::binary);
  const std::string ico((std::istreambuf_iterator<char>(file)), {});
  ASSERT_GT(ico.size(), 6u);
  const auto fromFile = iconSizes(reinterpret_cast<const BYTE*>(ico.data()), 16);
  // Sizes are compared in order, so the group must list the same images as the .ico file in the
  // same sequence.
  EXPECT_EQ(iconSizes(reinterpret_cast<const BYTE*>(group.data()), 14), fromFile);
  EXPECT_EQ(fromFile.size(), 6u);

  // The window's icon at the system's large size loads from it.
  HICON icon =
      static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  EXPECT_TRUE(icon);
  DestroyIcon(icon);
}

TEST(ExecutableManifest, ActivatesCommonControlsSix) {
  ACTCTXW request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = kExecutable.c_str();
  // This is the manifest Windows applies when the file starts as a process, so the test reads the
  // same one a user's start would.
  request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
  HANDLE context = CreateActCtxW(&request);
  ASSERT_NE(context, INVALID_HANDLE_VALUE) << GetLastError();
  ULONG_PTR cookie = 0;
  ASSERT_TRUE(ActivateActCtx(context, &cookie));
  // Loaded while the context is active, so the name resolves through the manifest's dependencies
  // rather than the default search.
  HMODULE controls = LoadLibraryW(L"comctl32.dll");
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(controls, path, MAX_PATH);
  DeactivateActCtx(0, cookie);
  ReleaseActCtx(context);
  std::wstring lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](wchar_t c) { return std::towlower(c); });
  // The side-by-side copy is version 6; the one in system32 is not what the manifest asks for.
  EXPECT_NE(lower.find(L"winsxs"), std::wstring::npos) << narrow(path);
  EXPECT_NE(lower.find(L"common-controls_6595b64144ccf1df_6."), std::wstring::npos) << narrow(path);
  FreeLibrary(controls);
}

}  // namespace
}  // namespace inkwhirl
