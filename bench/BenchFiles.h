#pragma once
// Generated input folders for the batch benchmarks: the same files on every machine and run.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchRandom.h"

// One gene family: records coding sequences of 300 to 3,000 bases on 60-letter lines.
inline std::string BenchGeneFile(BenchRandom& random, int records) {
    std::string text;
    for (int r = 0; r < records; ++r) {
        const int codons = 100 + static_cast<int>(random.next() % 900);
        text += ">species" + std::to_string(r) + " gene\n";
        std::string bases;
        for (int c = 0; c < codons * 3; ++c) bases += "ACGT"[random.next() & 3];
        for (size_t at = 0; at < bases.size(); at += 60) text.append(bases, at, 60).append("\n");
    }
    return text;
}

// One small alignment input: records of a gene of 150 to 300 bases, each a copy of the first with a
// few point changes and a short deletion, as aligner batches hold them.
inline std::string BenchAlignmentInput(BenchRandom& random, int records) {
    std::string gene(150 + random.next() % 151, 'A');
    for (char& base : gene) base = "ACGT"[random.next() & 3];
    std::string text;
    for (int r = 0; r < records; ++r) {
        std::string copy = gene;
        for (int change = 0; change < 6; ++change) copy[random.next() % copy.size()] = "ACGT"[random.next() & 3];
        if (r > 0) copy.erase(random.next() % (copy.size() - 10), 1 + random.next() % 6);
        text += ">taxon" + std::to_string(r) + "\n" + copy + "\n";
    }
    return text;
}

// Writes files named <stem><i>.fas, made by make(random), into folder; false when one cannot be written.
template <class Make>
bool WriteBenchFolder(const std::string& folder, int files, const std::string& stem, Make make) {
    std::filesystem::create_directories(folder);
    BenchRandom random;
    for (int f = 0; f < files; ++f) {
        std::ofstream out(folder + "/" + stem + std::to_string(f) + ".fas", std::ios::binary);
        out << make(random);
        if (!out) return false;
    }
    return true;
}

// The .fas files of a folder, sorted by name.
inline std::vector<std::string> BenchFolderInputs(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".fas") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}
