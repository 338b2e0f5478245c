// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The two ways the window presents the picture: SDL's accelerated renderer (a texture,
// uploaded row by row where the picture changed, drawn whole and presented), and the window
// surface without a GPU (the changed rows scaled by the program and handed over alone).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "display/output/frame_schedule.h"
#include "display/picture.h"

namespace ballistics::sdl {

class PresentPath {
 public:
  virtual ~PresentPath() = default;
  // Shows the whole picture, or (`whole` false) only the rows that changed after version
  // `since`; the window is known to show that version. Returns the window rectangles that
  // were presented.
  virtual const std::vector<SDL_Rect>& Present(const Picture& picture, bool whole,
                                               std::uint64_t since) = 0;
  // Events that take what was drawn away from the path (a lost render device).
  virtual void Handle(const SDL_Event& event) { (void)event; }
};

// Whether the name of an OpenGL renderer or of a display adapter is that of a software
// rasteriser: Mesa's, or Windows's basic render driver (WARP), which Windows renders with for
// the basic display driver (it has no Direct3D of its own) and which Mesa's Direct3D 12
// driver names where it finds no GPU.
bool NamesSoftwareRasteriser(std::string_view name);

// SDL's renderer for `window`; with `requireHardware`, nothing when SDL gives no accelerated
// renderer or its OpenGL is a software rasteriser (NamesSoftwareRasteriser). Throws
// WindowError when no renderer at all can be had.
std::unique_ptr<PresentPath> MakeRendererPath(SDL_Window* window, bool requireHardware);

// The window surface of `window`, scaled by the program, with no OpenGL context; nothing
// when the window has no surface of four bytes a pixel.
std::unique_ptr<PresentPath> MakeSurfacePath(SDL_Window* window);

// Whether the system's Direct3D draws on the processor: on Windows the default adapter is
// the basic render driver (WARP); under wine, Direct3D goes to an OpenGL that can only be a
// software rasteriser. False where there is no Direct3D.
bool Direct3DIsSoftware();

// The window system's own handling of things SDL leaves out (X11; nothing elsewhere).
// Whether the display offers no direct rendering, so that its OpenGL can only be a software
// rasteriser; false when that cannot be told.
bool DisplayLacksDirectRendering(SDL_Window* window);
// Sets the window's legacy title property (WM_NAME) as UTF-8 text, which SDL sets as
// Latin-1 bytes, and the current one (_NET_WM_NAME), which SDL fails to change to a text
// outside the locale's characters (and leaks it). False where the window is not an X11 one.
bool SetLegacyTitle(SDL_Window* window, const char* utf8);
// After a fullscreen switch SDL takes the window to have the size it asked for (the
// screen's, or the window's size before); where the window system did not grant it (no
// window manager, or a busy one), tells SDL the size the window really has, so that both
// paths lay the picture out for it. Other systems report the real size themselves.
void FollowRealWindowSize(SDL_Window* window);

}  // namespace ballistics::sdl
