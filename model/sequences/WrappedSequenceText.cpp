/*
 * Lays out sequence pieces in CR LF lines of a fixed width, keeping the room left on the current
 * line so that each Append continues where the last one stopped; Start resets that state and hands
 * its piece to Append.
 */
#include "model/sequences/WrappedSequenceText.h"

#include <algorithm>

const std::string& WrappedSequenceText::Start(std::string_view firstPiece, int width) {
    text_.clear();
    width_ = width < 1 ? 1 : width;
    room_ = width_;
    residues_ = 0;
    return Append(firstPiece);
}

const std::string& WrappedSequenceText::Append(std::string_view piece) {
    residues_ += static_cast<std::int64_t>(piece.size());
    // Line ends to reserve for: letters already on the current line plus the piece, over the
    // width; width 60, room 20 and a 100-letter piece give (100 + 40) / 60 = 2.
    const size_t lineEnds = (piece.size() + static_cast<size_t>(width_ - room_)) / static_cast<size_t>(width_);
    text_.reserve(text_.size() + piece.size() + 2 * lineEnds);
    while (!piece.empty()) {
        // A line never begins with '>', or it would read back as a header: the line before takes
        // such letters and grows past the width.
        if (piece.front() == '>' && room_ == width_ && text_.ends_with("\r\n")) {
            const size_t marks = std::min(piece.find_first_not_of('>'), piece.size());
            // Drops the last CR LF so the run of '>' joins the full line before it, while room
            // stays at the width.
            text_.resize(text_.size() - 2);
            text_.append(piece.substr(0, marks)).append("\r\n");
            piece.remove_prefix(marks);
            continue;
        }
        // A piece exactly as long as the room still fills the line and gets its line end, so room
        // never reaches 0.
        if (piece.size() < static_cast<size_t>(room_)) break;
        text_.append(piece.substr(0, static_cast<size_t>(room_))).append("\r\n");
        piece.remove_prefix(static_cast<size_t>(room_));
        room_ = width_;
    }
    text_.append(piece);
    room_ -= static_cast<int>(piece.size());
    return text_;
}
