#include "app/Skins.h"

// The skins themselves are not built yet: until they are, these calls leave the look unchanged,
// so every caller already runs its real sequence of calls.
bool ApplySkin(int, int, int) { return false; }
void AdjustSkinHsv(int, int) {}
void RemoveSkin() {}
