#pragma once

// Registers the tool windows of batch/ with the window registry, by title.
void RegisterBatchWindows();
