#pragma once

// The one search cancellation flag of the process, shared by every search and
// replace. A run clears it when it starts and tests it before each file, so a
// cancel stops every run in progress and never outlives the next start.

namespace inkpress::search {

void request_cancel();
void clear_cancel();
bool cancel_requested();

}  // namespace inkpress::search
