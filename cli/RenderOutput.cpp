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
std::string CannotDraw(const VDPSetup& setup, CommandOptions::Picture what)
{
    using Picture = CommandOptions::Picture;
    if (what == Picture::Layout)
        return {};
    const std::string option = std::string("--render ") + PictureName(what);
    if (!setup.IsMode5())
        return option + ": the registers select Mode 4 (R01 bit 2 clear), which is not drawn";
    const bool planes = what == Picture::Frame || what == Picture::PlaneA || what == Picture::PlaneB;
    if (planes && (setup.PlaneWidthCells() == 0 || setup.PlaneHeightCells() == 0))
        return option + ": R10 sets the invalid plane size code 2, whose fetches are not known";
    return {};
}
} // namespace

bool CheckRenders(const VDPSetup& setup, const CommandOptions& options, std::string& error)
{
    for (const CommandOptions::Render& render : options.renders)
    {
        error = CannotDraw(setup, render.what);
        if (!error.empty())
            return false;
    }
    return true;
}

bool WriteRenders(const VDPSetup& setup, const VDPMemory* memory, const CommandOptions& options,
                  std::ostream& notes, std::string& error)
{
    if (!CheckRenders(setup, options, error))
        return false;
    const bool paletteSelect = (setup.Registers()[0x00] & 0x04) != 0;
    bool displayNoted = false;
    bool interruptNoted = false;
    for (const CommandOptions::Render& render : options.renders)
    {
        RgbaImage image;
        using Picture = CommandOptions::Picture;
        // A picture from memory shows one moment's values: what a horizontal interrupt changes between
        // lines is not in it.
        if (render.what != Picture::Layout && !interruptNoted && setup.AllKnown({0x00, 0x01, 0x0A}) &&
            setup.HintMidFrame())
        {
            notes << HorizontalInterruptNote(setup, true) << '\n';
            interruptNoted = true;
        }
        switch (render.what)
        {
        case Picture::Frame:
            if (!setup.Mode().display && !displayNoted)
            {
                notes << "the display is off (R01 bit 6 clear): the frame is the backdrop colour\n";
                displayNoted = true;
            }
            image = ToRgba(RenderFrame(setup, *memory), *memory, paletteSelect);
            break;
        case Picture::PlaneA:
            image = RenderNameTable(setup, *memory, VDPSetup::Table::PlaneA);
            break;
        case Picture::PlaneB:
            image = RenderNameTable(setup, *memory, VDPSetup::Table::PlaneB);
            break;
        case Picture::Window:
            image = RenderNameTable(setup, *memory, VDPSetup::Table::Window);
            break;
        case Picture::Sprites:
            image = ToRgba(RenderSpriteLayer(setup, *memory), *memory, paletteSelect);
            break;
        case Picture::Tiles:
            image = ToRgba(RenderTileSheet(setup, *memory, options.paletteLine), *memory, paletteSelect);
            break;
        case Picture::Layout:
            image = RenderLayout(setup);
            break;
        }
        if (!WritePng(image, render.file, error))
            return false;
    }
    return true;
}
