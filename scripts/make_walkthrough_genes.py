#!/usr/bin/env python3
"""Writes resources/data/walkthrough/gene01.fasta ... gene20.fasta, the files of the user guide's
first walk-through (align, trim, translate, concatenate).

Everything in them is made up here: per gene a random coding sequence (a start codon, sense codons,
a stop codon; no copied sequence) evolved into six species. Each species changes about one letter in
twelve from the gene, never into a stop codon, and some lose or gain a few whole codons, so the
files must be aligned before they can be compared. Every file names the same six species, so the
aligned genes can be concatenated by those names.
The output is the same on every run (a fixed seed and a generator of our own), so the files in the
repository can be compared with what this script writes:
    python3 scripts/make_walkthrough_genes.py resources/data/walkthrough
"""
import os
import sys

from make_drawer_demo import Lcg  # the same generator of our own

SEED = 20180301
GENES = 20
SPECIES = ["Homo_sapiens", "Pan_troglodytes", "Mus_musculus", "Rattus_norvegicus", "Gallus_gallus",
           "Danio_rerio"]
# How far each species has drifted from the gene: letters changed per thousand.
DRIFT = [20, 24, 70, 72, 110, 140]
STOPS = {"TAA", "TAG", "TGA"}
LINE = 60


def sense_codon(rng):
    while True:
        codon = "".join("ACGT"[rng.next(4)] for _ in range(3))
        if codon not in STOPS:
            return codon


def evolve(rng, codons, drift):
    out = []
    for codon in codons[1:-1]:
        letters = list(codon)
        for i in range(3):
            if rng.next(1000) < drift:
                letters[i] = "ACGT"[rng.next(4)]
        changed = "".join(letters)
        out.append(codon if changed in STOPS else changed)
    # Now and then a few codons lost or gained, away from the ends.
    if rng.next(3) == 0 and len(out) > 40:
        at = 10 + rng.next(len(out) - 20)
        del out[at:at + 1 + rng.next(3)]
    if rng.next(4) == 0:
        at = 10 + rng.next(len(out) - 20)
        out[at:at] = [sense_codon(rng) for _ in range(1 + rng.next(2))]
    return [codons[0]] + out + [codons[-1]]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "resources/data/walkthrough"
    os.makedirs(folder, exist_ok=True)
    rng = Lcg(SEED)
    for gene in range(1, GENES + 1):
        length = 120 + rng.next(181)  # codons
        codons = ["ATG"] + [sense_codon(rng) for _ in range(length - 2)] + [["TAA", "TAG", "TGA"][rng.next(3)]]
        text = []
        for name, drift in zip(SPECIES, DRIFT):
            sequence = "".join(evolve(rng, codons, drift))
            text.append(">" + name)
            text.extend(sequence[i:i + LINE] for i in range(0, len(sequence), LINE))
        with open(os.path.join(folder, "gene%02d.fasta" % gene), "w", newline="\n") as out:
            out.write("\n".join(text) + "\n")


if __name__ == "__main__":
    main()
