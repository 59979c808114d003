#pragma once

#include <vector>

#include "commands/ai/ai_records.hpp"

namespace inkpress::ai {

// The seven built-in providers, in the order the choosers list them. Built
// anew on every call; nothing is read from disk or cached.
std::vector<ProviderInfo> provider_catalogue();

}  // namespace inkpress::ai
