// --render: each picture asked for, drawn and written to its PNG file.
#include "cli/RenderOutput.h"

#include "pictures/FrameRenderer.h"
#include "pictures/LayoutPicture.h"
#include "pictures/PlanePicture.h"
#include "pictures/PngFile.h"
#include "cli/SetupReport.h"
#include "registers/Findings.h"

namespace
{
// Why a picture of this set cannot be drawn, or empty.
std::string CannotDraw(const VDPSetup& setup, const std::string& what)
{
    // The layout is drawn from the registers alone, so neither the mode nor the plane size can
    // rule it out.
    if (what == "layout")
        return {};
    // The mode is tested before the plane size, so a Mode 4 set gets this message whatever R10
    // holds.
    if (!setup.IsMode5())
        return "--render " + what + ": the registers select Mode 4 (R01 bit 2 clear), which is not drawn";
    // Only these three pictures depend on the plane size; the window, sprite and tile pictures are
    // still allowed with an invalid one. A width or height of 0 cells stands for the invalid code.
    const bool planes = what == "frame" || what == "plane_a" || what == "plane_b";
    if (planes && (setup.PlaneWidthCells() == 0 || setup.PlaneHeightCells() == 0))
        return "--render " + what + ": R10 sets the invalid plane size code 2, whose fetches are not known";
    return {};
}
} // namespace

bool CheckRenders(const VDPSetup& setup, const CommandOptions& options, std::string& error)
{
    for (const CommandOptions::Render& render : options.renders)
    {
        // An empty text means the picture can be drawn, so `error` holds the reason for the first
        // one that cannot.
        error = CannotDraw(setup, render.what);
        if (!error.empty())
            return false;
    }
    return true;
}

bool WriteRenders(const VDPSetup& setup, const VDPMemory* memoryGiven, const CommandOptions& options,
                  std::ostream& notes, std::string& error)
{
    // All the pictures are checked before the first is drawn, so a refused one leaves no files
    // written for those before it. A write that fails later does not remove the files already
    // done.
    if (!CheckRenders(setup, options, error))
        return false;
    const bool paletteSelect = (setup.Registers()[0x00] & 0x04) != 0;
    // These two flags keep each note to one appearance, however many pictures are asked for.
    bool displayNoted = false;
    bool interruptNoted = false;
    for (const CommandOptions::Render& render : options.renders)
    {
        RgbaImage image;
        if (render.what == "layout")
        {
            image = RenderLayout(setup);
            if (!WritePng(image, render.file, error))
                return false;
            // Skips the memory access below, so `memoryGiven` may be null when only layouts are
            // asked for. Any other picture needs it to be set.
            continue;
        }
        const VDPMemory& memory = *memoryGiven;
        // A picture from memory shows one moment's values: what a horizontal interrupt changes between
        // lines is not in it.
        if (!interruptNoted && setup.AllKnown({0x00, 0x01, 0x0A}) && setup.HintMidFrame())
        {
            // The registers were tested for known values before the interrupt question was put to
            // the setup.
            notes << HorizontalInterruptNote(setup, true) << '\n';
            interruptNoted = true;
        }
        // A name that matches no branch of this chain is drawn as the tile sheet.
        if (render.what == "frame")
        {
            // This only adds a note; the frame is still rendered and written.
            if (!setup.Mode().display && !displayNoted)
            {
                notes << "the display is off (R01 bit 6 clear): the frame is the backdrop colour\n";
                displayNoted = true;
            }
            image = ToRgba(RenderFrame(setup, memory), memory, paletteSelect);
        }
        else if (render.what == "plane_a")
            image = RenderNameTable(setup, memory, VDPSetup::Table::PlaneA);
        else if (render.what == "plane_b")
            image = RenderNameTable(setup, memory, VDPSetup::Table::PlaneB);
        else if (render.what == "window")
            image = RenderNameTable(setup, memory, VDPSetup::Table::Window);
        else if (render.what == "sprites")
            image = ToRgba(RenderSpriteLayer(setup, memory), memory, paletteSelect);
        else
            image = ToRgba(RenderTileSheet(setup, memory, options.paletteLine), memory, paletteSelect);
        if (!WritePng(image, render.file, error))
            return false;
    }
    return true;
}
