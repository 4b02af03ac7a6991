#pragma once
// Hooks of the test build only (KORVANE_TEST_BUILD); the shipped program has none.
// Besides these: KORVANE_TEST_EXIT_ON_FIRST_COMMAND ends the process when the
// page's first command reaches the core (bench/cold_start.sh), and
// KORVANE_TEST_DIALOG_OUT records and dismisses the start-up error box.
// Both builds ask here for the render-node folder; only the test build lets it
// be replaced.
#include <filesystem>

#include "shell_core/compositing.hpp"

namespace korvane::shell {

// The folder where the GPU's render nodes are looked for: kDriFolder (/dev/dri);
// in the test build KORVANE_TEST_DRI_FOLDER replaces it.
#ifdef KORVANE_TEST_BUILD
std::filesystem::path dri_folder();
#else
inline std::filesystem::path dri_folder() {
  return kDriFolder;
}
#endif

}  // namespace korvane::shell

#ifdef KORVANE_TEST_BUILD
#include "common/settings.hpp"

namespace korvane::shell {

class MainWindow;

// KORVANE_TEST_PROJECT_DIR replaces the project folder that resources are found
// from; KORVANE_TEST_STATIC_DATA_BASE and KORVANE_TEST_COMMUNITY_BASE the peers'
// addresses, KORVANE_TEST_LOCKFILE the League client's lockfile paths,
// KORVANE_TEST_LIVE_PORT the game's port, KORVANE_TEST_LIVE_ROOT_PEM,
// KORVANE_TEST_LCU_ROOT_PEM and KORVANE_TEST_PUBLIC_ROOT_PEM (files holding at
// least one certificate) the roots the game, the League client and the public
// services are trusted by. A value it cannot use ends the process with status 2.
void apply_test_settings(Settings& settings);

// With KORVANE_TEST_PROBE (a file holding the body of an async script function)
// and KORVANE_TEST_PROBE_OUT: once the page has loaded, runs the script, shrinks
// the window below its minimum, writes what it saw as JSON and closes the
// window as the user does (once it shows, when the page ran before); with
// KORVANE_TEST_SNAPSHOT (a .png path) it also saves a picture of the page.
// The report also names the web view's hardware-acceleration policy. A window
// closed while the script still runs ends the probe without a report.
void attach_test_probe(MainWindow& window);

}  // namespace korvane::shell
#endif
