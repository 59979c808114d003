#include "ai/private_keyring.hpp"

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_folder.hpp"

namespace inkpress::testing {

PrivateKeyring::PrivateKeyring(const std::string& data_folder) {
  // Inside the session a shell writes the bus address (a rename, so it is
  // never read half written), then waits for its input to close.
  const std::string address_file = data_folder + "/bus-address";
  std::filesystem::create_directories(data_folder);
  std::filesystem::remove(address_file);
  session_ = std::make_unique<RunningProgram>(
      INKPRESS_SOURCE_DIR "/scripts/with-private-keyring.sh",
      std::vector<std::string>{"--data", data_folder, "/bin/sh", "-c",
                               R"(printf %s "$DBUS_SESSION_BUS_ADDRESS" > "$0.part" && mv "$0.part" "$0" && exec cat)",
                               address_file});
  if (!session_->started()) return;
  for (int i = 0; i < 400 && !std::filesystem::exists(address_file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (std::filesystem::exists(address_file)) bus_address_ = read_bytes(address_file);
}

PrivateKeyring::~PrivateKeyring() = default;  // closing the shell's input ends the session

Environment PrivateKeyring::environment() const {
  return environment_with({{"DBUS_SESSION_BUS_ADDRESS", bus_address_}}, {"DISPLAY"});
}

}  // namespace inkpress::testing
