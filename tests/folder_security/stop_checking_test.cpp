/*
 * Tests that stop_checking writes check_folder_permissions = false to the config file and then
 * turns the live setting off. A failed write must return the error and leave both the live setting
 * and the file system as they were.
 */
#include "folder_security/stop_checking.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "config/config_file.hpp"
#include "support/temp_dir.hpp"

namespace {

using folder_security::stop_checking;
namespace fs = std::filesystem;

// Turns the check on so the tests can see stop_checking turn it off.
config::Config checking_config() {
    config::Config c = config::default_config();
    c.general.check_folder_permissions = true;
    c.history.max = 77;  // the rest of the live settings is written as it is
    return c;
}

TEST(StopChecking, WritesTheFileThenTurnsTheLiveSettingOff) {
    test::TempDir dir;
    const fs::path path = config::config_file_path(dir.path());
    config::SharedConfig live(checking_config());

    ASSERT_TRUE(stop_checking(live, path).has_value());

    config::Config expected = checking_config();
    expected.general.check_folder_permissions = false;
    // The file read back and the live snapshot must both equal the starting settings with only the
    // check turned off.
    EXPECT_EQ(config::read_config_file(path).value(), expected);
    EXPECT_EQ(live.snapshot(), expected);
}

TEST(StopChecking, AFailedSaveChangesNothing) {
    test::TempDir dir;
    fs::create_directory(dir / "config.toml");  // a folder where the file should be
    config::SharedConfig live(checking_config());

    const auto stopped = stop_checking(live, dir / "config.toml");
    ASSERT_FALSE(stopped.has_value());
    // Writing onto a directory gives an Io error, and the live setting must still be on.
    EXPECT_EQ(stopped.error().kind, config::ConfigError::Kind::Io);
    EXPECT_TRUE(live.snapshot().general.check_folder_permissions);
    EXPECT_TRUE(fs::is_directory(dir / "config.toml"));
}

}  // namespace
