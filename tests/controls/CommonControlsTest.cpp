// The helpers that work through windows: IP address control text both ways, text extent of a font.

#include "framework/Framework.h"
#include "manager/common/HMCommonControls.h"
#include "tests/controls/ControlsTestRes.h"
#include "tests/controls/HostDialog.h"

#include <gtest/gtest.h>

namespace {

class CommonControlsTest : public testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        // Version 2.2 is requested; WSAStartup returns 0 on success, and TearDown pairs it with
        // WSACleanup for every test.
        ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &data), 0);
        ASSERT_TRUE(dialog.Open());
        ASSERT_TRUE(dialog.Attach(address, IDC_IPADDRESS));
    }
    void TearDown() override
    {
        dialog.DestroyWindow();
        ::WSACleanup();
    }

    HostDialog dialog{IDD_IPADDRESS};
    CIPAddressCtrl address;
};

TEST_F(CommonControlsTest, AddressTextAndFieldCount)
{
    CString text = "unchanged";
    EXPECT_EQ(GetIPAddressText(&address, text), 0);
    EXPECT_EQ(text, CString("0.0.0.0"));
    address.SetAddress(10, 0, 0, 7);
    EXPECT_EQ(GetIPAddressText(&address, text), 4);
    EXPECT_EQ(text, CString("10.0.0.7"));
    address.SetAddress(192, 168, 200, 255);
    GetIPAddressText(&address, text);
    EXPECT_EQ(text, CString("192.168.200.255"));
}

TEST_F(CommonControlsTest, AddressFromDottedHost)
{
    CString text;
    // A dotted host string is written into the four fields, so reading it back gives the same text
    // and all 4 fields filled.
    SetIPAddressFromHost(&address, "127.0.0.9");
    EXPECT_EQ(GetIPAddressText(&address, text), 4);
    EXPECT_EQ(text, CString("127.0.0.9"));
    SetIPAddressFromHost(&address, "10.20.30.40");
    GetIPAddressText(&address, text);
    EXPECT_EQ(text, CString("10.20.30.40"));
}

// Courier New is fixed-pitch, so "AAAA" must measure exactly four times "A"; the 20-point call
// with all four flags set must come out taller.
TEST(TextExtentForFont, MeasuresInTheGivenFont)
{
    SIZE one = {-1, -1}, four = {-1, -1}, big = {-1, -1};
    ASSERT_TRUE(GetTextExtentForFont("Courier New", 10, FALSE, FALSE, FALSE, FALSE, "A", &one));
    ASSERT_TRUE(GetTextExtentForFont("Courier New", 10, FALSE, FALSE, FALSE, FALSE, "AAAA", &four));
    ASSERT_TRUE(GetTextExtentForFont("Courier New", 20, TRUE, TRUE, TRUE, TRUE, "A", &big));
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(one.cy, 0);
    EXPECT_EQ(four.cx, 4 * one.cx);
    EXPECT_GT(big.cy, one.cy);
}

} // namespace
