// The asset service's access token in the Secret Service (the desktop's keyring), through
// libsecret: one secret under the schema below, found by its "service" attribute.
#include <libsecret/secret.h>

#include "../platform.h"

namespace inkwhirl::platform {
namespace {

// Static, so the pointer handed to libsecret stays valid for every call. The one attribute,
// "service", is what all three functions find the secret by, and the null-named entry ends the
// attribute list.
const SecretSchema* assetTokenSchema() {
  static const SecretSchema schema = {
      "cn.tarnwick.inkwhirl.AssetToken",
      SECRET_SCHEMA_NONE,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

constexpr const char* kService = "asset-service";

// Copies the text before freeing the error, which each failure path here relies on.
std::string takeMessage(GError* error) {
  std::string message = error->message;
  g_error_free(error);
  return message;
}

}  // namespace

Result<std::string> lookUpAssetToken() {
  GError* error = nullptr;
  gchar* token = secret_password_lookup_sync(assetTokenSchema(), nullptr, &error, "service",
                                             kService, nullptr);
  if (error) return fail(takeMessage(error));
  // When no secret is stored the lookup gives a null token and no error, which becomes the empty
  // string.
  std::string value = token ? token : "";
  secret_password_free(token);
  return value;
}

Result<Done> storeAssetToken(const std::string& token) {
  GError* error = nullptr;
  secret_password_store_sync(assetTokenSchema(), SECRET_COLLECTION_DEFAULT,
                             "LexiWarden 论文评审专家 · 资产服务令牌", token.c_str(), nullptr,
                             &error, "service", kService, nullptr);
  if (error) return fail(takeMessage(error));
  return Done{};
}

Result<Done> clearAssetToken() {
  GError* error = nullptr;
  secret_password_clear_sync(assetTokenSchema(), nullptr, &error, "service", kService, nullptr);
  // Only the error is checked, so clearing when nothing is stored still returns Done.
  if (error) return fail(takeMessage(error));
  return Done{};
}

}  // namespace inkwhirl::platform
