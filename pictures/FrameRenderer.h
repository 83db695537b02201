// The active display as the VDP composes it from its registers and memories: the backdrop, planes B
// and A (the window in A's place where R11 and R12 put it), the sprites, each with its low and high
// priority, scrolled as R0B says, with the sprite limits and masking of the sprite table, and
// shadow/highlight when R0C bit 3 is set. Mode 5 only.
//
// The priority and shade rules follow Charles MacDonald's VDP documentation and Genesis Plus GX
// (core/vdp_render.c, its layer look-up tables), which its author checked against the hardware:
//  - planes: A's pixel where A is high priority and opaque, else B's where B is high and opaque, else
//    A's if opaque, else B's; a transparent result shows the backdrop (R07);
//  - sprites: the first opaque sprite pixel in walk order; it is shown when the sprite is high priority
//    or the plane pixel under it is not (or is transparent);
//  - shadow/highlight: the planes' pixel is shadowed unless A or B is high priority there (opaque or
//    not); a shown sprite pixel of palette 3 colour 15 shadows what is under it, colour 14 highlights
//    it (a shadowed pixel back to normal), colour 14 of lines 0-2 is always normal, and any other is
//    normal when the sprite is high priority or the planes are not shadowed.
#pragma once

#include "pictures/Picture.h"
#include "registers/VDPSetup.h"

// Width 256 or 320, height 224 or 240 (448 or 480 in double-resolution interlace, both fields
// interleaved; normal interlace is drawn as its even field). With the display off (R01 bit 6) the
// frame is the backdrop colour. The setup must be in Mode 5 with a plane size the VDP has.
VdpPicture RenderFrame(const VDPSetup& setup, const VDPMemory& memory);

// The sprite layer alone, over a transparent frame: what RenderFrame draws of the sprites.
VdpPicture RenderSpriteLayer(const VDPSetup& setup, const VDPMemory& memory);
