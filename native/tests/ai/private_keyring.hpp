#pragma once

// A keyring of the test's own: a private D-Bus session bus with an unlocked
// gnome-keyring, started through scripts/with-private-keyring.sh, as the
// end-to-end tests start it for the program. Programs run with its
// environment reach this keyring and no other.

#include <memory>
#include <string>

#include "ai/child_process.hpp"

namespace inkpress::testing {

class PrivateKeyring {
 public:
  // The keyring's files live in `data_folder`: a keyring started later on the
  // same folder finds the keys stored in this one.
  explicit PrivateKeyring(const std::string& data_folder);
  ~PrivateKeyring();
  PrivateKeyring(const PrivateKeyring&) = delete;
  PrivateKeyring& operator=(const PrivateKeyring&) = delete;

  // False when the keyring did not come up within 20 s.
  bool ready() const { return !bus_address_.empty(); }
  // The test's environment, reaching this keyring's bus, with no display to
  // start another bus from.
  Environment environment() const;

 private:
  std::string bus_address_;
  std::unique_ptr<RunningProgram> session_;
};

}  // namespace inkpress::testing
