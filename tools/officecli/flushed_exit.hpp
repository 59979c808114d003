#pragma once

namespace officecli {

// Ends the process with `status` once standard output and standard error are
// flushed, without running destructors or exit handlers. The tool runs once
// per paragraph of an export: handing the mapped document, the parsed parts
// and the heap back piece by piece (as returning from main would) only
// repeats what the kernel does at exit anyway. As with exit(), a flush that
// fails leaves the status as it is: a command that must report a failed
// write flushes and checks before it gets here.
[[noreturn]] void exit_flushed(int status);

}  // namespace officecli
