/*
 * Adds switches to a config and checks which ones reach Chromium's argument list.
 */
#include "qcefconfig.h"

#include <gtest/gtest.h>

TEST(QCefConfig, SwitchesThatOpenTheBrowserToOthersAreDropped) {
    QCefConfig config;
    config.addCommandLineSwitch("disable-gpu-compositing");
    config.addCommandLineSwitch("--ignore-certificate-errors");
    config.addCommandLineSwitch("ignore-urlfetcher-cert-requests");
    config.addCommandLineSwitchWithValue("remote-allow-origins", "*");
    config.addCommandLineSwitchWithValue("remote-debugging-port", "9000");
    config.addCommandLineSwitchWithValue("renderer-process-limit", "1");
    // Two of the six remain, in the order added, with dashes put in front and the value joined by
    // an equals sign.
    EXPECT_EQ(config.chromiumArguments(),
              QStringList({"--disable-gpu-compositing", "--renderer-process-limit=1"}));
    EXPECT_EQ(config.bridgeObjectName(), "CallBridge");
}
