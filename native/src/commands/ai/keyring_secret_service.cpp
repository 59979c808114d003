// The keyring on Linux: the Secret Service, reached through libsecret.

#include <libsecret/secret.h>

#include <memory>
#include <string_view>

#include "commands/ai/keyring.hpp"
#include "lib/utf8.hpp"

namespace inkpress::ai {
namespace {

constexpr std::string_view kUnavailable = "系统密钥环不可用: ";

// Items are found by the provider id alone; libsecret adds the schema's name
// as an attribute of its own, which keeps other programs' items apart.
const SecretSchema* api_key_schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "org.inkpress.ApiKey";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"provider", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;
using ValueHandle = std::unique_ptr<SecretValue, ValueUnref>;

KeyringAnswer unavailable(std::string_view why) {
  KeyringAnswer answer;
  answer.message = std::string(kUnavailable).append(to_valid_utf8(why));
  return answer;
}

KeyringAnswer done() {
  KeyringAnswer answer;
  answer.available = true;
  return answer;
}

}  // namespace

KeyringAnswer keyring_store(const std::string& provider, const std::string& api_key) {
  // Stored as bytes with their length, so the key is kept exactly as given.
  ValueHandle value(secret_value_new(api_key.data(), static_cast<gssize>(api_key.size()), "text/plain"));
  const std::string label = "Inkpress API key (" + provider + ")";
  GError* raw_error = nullptr;
  const gboolean stored = secret_password_store_binary_sync(api_key_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                            value.get(), nullptr, &raw_error, "provider",
                                                            provider.c_str(), nullptr);
  ErrorHandle error(raw_error);
  if (error) return unavailable(error->message);
  if (!stored) return unavailable("the keyring is locked");  // the user dismissed the unlock prompt
  return done();
}

KeyringAnswer keyring_read(const std::string& provider) {
  GError* raw_error = nullptr;
  ValueHandle value(
      secret_password_lookup_binary_sync(api_key_schema(), nullptr, &raw_error, "provider", provider.c_str(), nullptr));
  ErrorHandle error(raw_error);
  if (error) return unavailable(error->message);
  KeyringAnswer answer = done();
  if (value) {
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    answer.api_key = std::string(bytes, length);
  }
  return answer;
}

KeyringAnswer keyring_delete(const std::string& provider) {
  GError* raw_error = nullptr;
  secret_password_clear_sync(api_key_schema(), nullptr, &raw_error, "provider", provider.c_str(), nullptr);
  ErrorHandle error(raw_error);
  if (error) return unavailable(error->message);
  return done();
}

}  // namespace inkpress::ai
