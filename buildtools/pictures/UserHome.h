#pragma once
#include <filesystem>
#include <optional>

// A home folder that reads as a user's (/home/user), for the walk-through's genes and the program
// folder, so the pictures show the paths a reader of the guide has rather than the build tree's. The
// process moves into mount (and, unless root, user) namespaces of its own and lays a fresh /home over
// the real one that still holds every real home folder, plus the new one: nothing outside the process
// sees it and nothing is left behind. Call it first thing, while the process has one thread. Nothing
// when the system allows no such namespace (the pictures then show the folders of the build).
std::optional<std::filesystem::path> PrivateUserHome();
