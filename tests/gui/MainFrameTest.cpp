// The main frame as the user meets it: caption, size, place on the screen and window style.
#include "tests/gui/GuiTest.h"

#include "viewer/Halvex.h"
#include "app/MainFrame.h"

#include <wx/display.h>

namespace
{
using MainFrameTest = GuiTest;

TEST_F(MainFrameTest, IsCaptionedTorvaneAtThreeHundredSquare)
{
    EXPECT_EQ(m_frame->GetTitle(), "Torvane");
    EXPECT_EQ(m_frame->GetName(), "frame");
    EXPECT_EQ(m_frame->GetSize(), wxSize(300, 300));
    EXPECT_EQ(m_frame->GetParent(), nullptr);
}

TEST_F(MainFrameTest, OpensCentredOnTheScreenNotAtItsGivenPosition)
{
    const wxRect area = wxDisplay(m_frame).GetClientArea();
    const wxRect frame = m_frame->GetScreenRect();
    // Compares the centres and allows one pixel, since halving odd sizes rounds down. On an area
    // 1280 wide starting at 0, a frame 300 wide belongs at x = 490, because 490 + 150 = 640.
    EXPECT_NEAR(frame.x + frame.width / 2, area.x + area.width / 2, 1);
    EXPECT_NEAR(frame.y + frame.height / 2, area.y + area.height / 2, 1);
    EXPECT_NE(frame.GetPosition(), wxPoint(50, 50));
}

TEST_F(MainFrameTest, HasAFixedSizeCaptionedStyleKeptOnTop)
{
    const long style = m_frame->GetWindowStyleFlag();
    // Testing the flags one by one lets a failure name the flag concerned.
    for (long flag : {wxCAPTION, wxSYSTEM_MENU, wxMINIMIZE_BOX, wxCLOSE_BOX, wxSTAY_ON_TOP, wxCLIP_CHILDREN})
        EXPECT_TRUE(style & flag) << std::hex << "missing flag 0x" << flag;
    for (long flag : {wxRESIZE_BORDER, wxMAXIMIZE_BOX})
        EXPECT_FALSE(style & flag) << std::hex << "unexpected flag 0x" << flag;
    // Compares the whole style, so a flag that neither loop lists is caught as well.
    EXPECT_EQ(style, (wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX)) | wxSTAY_ON_TOP);
}

TEST_F(MainFrameTest, HoldsOnlyTheViewerPanelAcrossItsClientArea)
{
    // Fatal, because front() below needs a child to return.
    ASSERT_EQ(m_frame->GetChildren().size(), 1u);
    auto* panel = dynamic_cast<Halvex*>(m_frame->GetChildren().front());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetName(), "panel");
    EXPECT_TRUE(panel->HasFlag(wxTAB_TRAVERSAL));
    // The sole child has to fill the client area exactly, which is smaller than the 300 by 300
    // frame by its caption and borders.
    EXPECT_EQ(panel->GetSize(), m_frame->GetClientSize());
    EXPECT_EQ(m_frame->GetSize(), wxSize(300, 300)) << "the panel's layout must not resize the frame";
}
} // namespace
