// The asset service's access token in the Windows credential manager: one generic credential of
// the user, kept on this machine.
#include <windows.h>
// After windows.h, which it needs.
#include <wincred.h>

#include "../platform.h"
#include "system_error.h"

namespace inkwhirl::platform {
namespace {

constexpr const wchar_t* kTarget = L"cn.tarnwick.inkwhirl/asset-service";

// Reads GetLastError, so it must be called straight after the failing credential call.
Failure<std::string> storeFailure() {
  return fail(describe(windows_host::systemError(GetLastError())));
}

}  // namespace

Result<std::string> lookUpAssetToken() {
  CREDENTIALW* credential = nullptr;
  // A missing credential is not an error: it reads as an empty token.
  if (!CredReadW(kTarget, CRED_TYPE_GENERIC, 0, &credential)) {
    if (GetLastError() == ERROR_NOT_FOUND) return std::string();
    return storeFailure();
  }
  // The blob's bytes are copied as they are, with no terminator expected, before CredFree releases
  // the credential.
  std::string token(reinterpret_cast<const char*>(credential->CredentialBlob),
                    credential->CredentialBlobSize);
  CredFree(credential);
  return token;
}

Result<Done> storeAssetToken(const std::string& token) {
  CREDENTIALW credential{};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = const_cast<wchar_t*>(kTarget);
  credential.Comment = const_cast<wchar_t*>(L"LexiWarden 论文评审专家 · 资产服务令牌");
  credential.CredentialBlobSize = static_cast<DWORD>(token.size());
  credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(token.data()));
  // Writing the same target and type again replaces the stored token; local-machine persistence
  // keeps it across logons on this machine only.
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
  if (!CredWriteW(&credential, 0)) return storeFailure();
  return Done{};
}

Result<Done> clearAssetToken() {
  // Deleting a credential that is not there counts as done, so clearing twice succeeds.
  if (!CredDeleteW(kTarget, CRED_TYPE_GENERIC, 0) && GetLastError() != ERROR_NOT_FOUND) {
    return storeFailure();
  }
  return Done{};
}

}  // namespace inkwhirl::platform
