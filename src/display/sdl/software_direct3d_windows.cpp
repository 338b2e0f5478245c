// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Whether Direct3D draws on the processor here. On Windows the default adapter tells: the
// basic render driver (WARP), which a virtual machine or a PC with only the basic display
// driver renders with, is Microsoft's, and Microsoft makes no graphics hardware. Under wine,
// Direct3D is translated onto the OpenGL of the X display, and asking that OpenGL its name
// would load its rasteriser for good (some 60 MB and a tenth of a second); wine's own list
// of display adapters tells as much without loading anything: it names the adapter after
// the GPU it finds behind the display, "Wine Adapter" where it finds none (an X server
// without a GPU, whose OpenGL is a software rasteriser), or the software rasteriser itself.
#include <d3d9.h>
#include <windows.h>

#include <string_view>

#include "display/sdl/sdl_paths.h"

namespace ballistics::sdl {

namespace {

constexpr DWORD kMicrosoftVendor = 0x1414;

bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool WineFindsNoGpu() {
  DISPLAY_DEVICEA device{};
  device.cb = sizeof device;
  for (DWORD i = 0; EnumDisplayDevicesA(nullptr, i, &device, 0) != 0; ++i) {
    if ((device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) == 0) continue;
    const std::string_view name = device.DeviceString;
    return name == "Wine Adapter" || NamesSoftwareRasteriser(name);
  }
  return false;
}

bool DefaultAdapterIsSoftware() {
  const HMODULE library = LoadLibraryA("d3d9.dll");
  if (library == nullptr) return false;
  using Create = IDirect3D9*(WINAPI*)(UINT);
  const auto create =
      reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(library, "Direct3DCreate9")));
  bool software = false;
  if (IDirect3D9* direct3d = create != nullptr ? create(D3D_SDK_VERSION) : nullptr) {
    D3DADAPTER_IDENTIFIER9 adapter{};
    if (SUCCEEDED(direct3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &adapter))) {
      software =
          adapter.VendorId == kMicrosoftVendor || NamesSoftwareRasteriser(adapter.Description);
    }
    direct3d->Release();
  }
  FreeLibrary(library);
  return software;
}

}  // namespace

bool Direct3DIsSoftware() { return UnderWine() ? WineFindsNoGpu() : DefaultAdapterIsSoftware(); }

}  // namespace ballistics::sdl
