#pragma once

// Skins dress every window in one of six looks (1 "Areo" to 6 "China"); 0 is none.
// Applies skin 1-6 with a hue shift (tone, -180..180) and a lightness shift (light, -100..100);
// values beyond those ranges are clamped. False when the program stays without skin.
bool ApplySkin(int skinNumber, int tone, int light);
// Shifts the colours of the applied skin.
void AdjustSkinHsv(int tone, int light);
// Removes the skin; nothing happens when none was ever applied.
void RemoveSkin();
