#pragma once

// Registers the tool windows of analysis/ with the window registry, by title.
void RegisterAnalysisWindows();
