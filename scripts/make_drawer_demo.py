#!/usr/bin/env python3
"""Writes resources/data/DrawerDemo.fas, the demo of GeneDrawer's drawing from sequences.

Everything in it is made up here: a random gene of four exons and three introns (no copied
sequence), and the exons of three samples:
  group1  the gene's own sample ("Yes"): the exons cut from the gene, exon 3 given as its reverse
          complement, so the text search has to try both strands;
  group2  another sample ("No"): about 4% of the letters changed, exon 2 missing (skipped);
  group3  another sample ("No"): exon 1 with three letters inserted, exon 4 as its reverse
          complement, both with a few letters changed.
The output is the same on every run (a fixed seed and a generator of our own), so the file in the
repository can be compared with what this script writes:
    python3 scripts/make_drawer_demo.py resources/data/DrawerDemo.fas
It prints the exons' gene positions (first and last letter, from 1), the positions each group must
be drawn with.
"""
import sys

SEED = 20180301
EXON_LENGTHS = [126, 147, 111, 138]
INTRON_LENGTHS = [171, 204, 159]


class Lcg:
    """A 64-bit linear congruential generator, so the output never depends on Python's random."""

    def __init__(self, seed):
        self.state = seed

    def next(self, bound):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 33) % bound


def random_dna(rng, length):
    return "".join("ACGT"[rng.next(4)] for _ in range(length))


def reverse_complement(text):
    return text.translate(str.maketrans("ACGT", "TGCA"))[::-1]


def mutate(rng, text, every):
    """Changes about one letter in `every` to another letter."""
    letters = list(text)
    for i in range(len(letters)):
        if rng.next(every) == 0:
            letters[i] = "ACGT".replace(letters[i], "")[rng.next(3)]
    return "".join(letters)


def wrapped(text, width=60):
    return "\n".join(text[i:i + width] for i in range(0, len(text), width))


def main():
    rng = Lcg(SEED)
    exons = []
    for i, length in enumerate(EXON_LENGTHS):
        exon = random_dna(rng, length)
        if i == 0:
            exon = "ATG" + exon[3:]
        if i == len(EXON_LENGTHS) - 1:
            exon = exon[:-3] + "TAA"
        exons.append(exon)
    introns = ["GT" + random_dna(rng, n - 4) + "AG" for n in INTRON_LENGTHS]

    gene = ""
    positions = []
    for i, exon in enumerate(exons):
        positions.append((len(gene) + 1, len(gene) + len(exon)))
        gene += exon
        if i < len(introns):
            gene += introns[i]

    records = [("whole_gene_seq", gene)]
    for i, exon in enumerate(exons):
        records.append((f"exon_{i + 1}_group1 Yes", reverse_complement(exon) if i == 2 else exon))
    for i, exon in enumerate(exons):
        if i != 1:
            records.append((f"exon_{i + 1}_group2 No", mutate(rng, exon, 25)))
    inserted = exons[0][:60] + "GCA" + exons[0][60:]
    records.append(("exon_1_group3 No", mutate(rng, inserted, 40)))
    records.append(("exon_4_group3 No", reverse_complement(mutate(rng, exons[3], 40))))

    text = "".join(f">{name}\n{wrapped(residues)}\n" for name, residues in records).replace("\n", "\r\n")
    with open(sys.argv[1], "w", newline="") as out:
        out.write(text)
    print(f"gene length {len(gene)}")
    for i, (start, end) in enumerate(positions):
        print(f"exon {i + 1}: {start}-{end}")


if __name__ == "__main__":
    main()
