// Network tests: a headless kit and main object, a loopback server the clients are pointed at,
// generous waits (a test of a wait shortens it), program starts recorded instead of run, and a
// folder of the test's own.
#pragma once

#include <chrono>
#include <string>

#include "app/main_fixture.h"
#include "net/loopback_server.h"
#include "net/net_limits.h"
#include "net/net_waits.h"
#include "support/temp_folder.h"

class NetFixture : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    SetNetLimits(NetLimits());
    SetNetWaits();
    SetNetTestPort(server.Port());
    // Nothing a test downloads is ever run.
    KitTestRecordProgramStarts(true);
  }
  void TearDown() override {
    KitTestRecordProgramStarts(false);
    SetNetTestPort(0);
    SetNetLimits(NetLimits());
    MainFixture::TearDown();
  }

  // The address of a path on the loopback server, as the configuration would write it.
  static std::string Url(const std::string& path) { return "http://127.0.0.1" + path; }

  // Seconds since `start`, on the machine's clock.
  double SecondsSince(std::chrono::steady_clock::time_point start) const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  LoopbackServer server;
  TempFolder folder{"net_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
};
