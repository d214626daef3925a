#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// One long sequence built from pieces and kept in lines of a fixed width: every full line is
// followed by CR LF, the last (current) line has no line end and may be empty. Appending a piece
// continues the current line, so the text equals the wrapping of all pieces joined. No line but the
// first begins with '>' (it would read back as a FASTA header): the full line before such letters
// takes them and runs past the width.
// A plain value type: copying it copies the text, the width and the room left.
class WrappedSequenceText {
public:
    // Empties the text, sets the width (values below 1 count as 1) and lays out the first piece.
    // Returns the whole text.
    const std::string& Start(std::string_view firstPiece, int width = 60);
    // Continues the text with the piece; an empty piece changes nothing. Returns the whole text.
    const std::string& Append(std::string_view piece);

    const std::string& Text() const { return text_; }
    // Letters held: the lengths of all lines, line ends not counted.
    std::int64_t ResidueCount() const { return residues_; }
    int Width() const { return width_; }
    // Letters the current line can still take before it is full (1 to the width).
    int RoomLeft() const { return room_; }

private:
    std::string text_;
    int width_ = 60;
    int room_ = 60;
    std::int64_t residues_ = 0;
};
