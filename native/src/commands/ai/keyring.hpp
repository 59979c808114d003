#pragma once

// The system keyring, where each provider's API key is kept instead of in the
// interface's storage: the Secret Service (through libsecret) on Linux; on
// Windows these three functions are the Credential Manager's to implement.
// One secret per provider id. Keys never appear in a log line or an error text. Every answer is a
// KeyringAnswer: a keyring that cannot be used is an answer, not a failure.

#include <string>

#include "commands/ai/ai_records.hpp"

namespace inkpress::ai {

// Stores `api_key` for `provider`, replacing any key stored before.
KeyringAnswer keyring_store(const std::string& provider, const std::string& api_key);
KeyringAnswer keyring_read(const std::string& provider);
// Deleting a key that is not stored is no failure.
KeyringAnswer keyring_delete(const std::string& provider);

}  // namespace inkpress::ai
