/*
 * Compares two texts line by line and lists removed and added lines, each with its number in its
 * own text. Equal lines at both ends are skipped, a longest-common-subsequence table covers the
 * middle, and a walk through that table writes the output.
 */
#include "app/LineDiff.h"

#include <vector>

namespace bf {

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
    // The views point into the given text, and a final newline adds no empty line.
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

std::string LineDiff(std::string_view before, std::string_view after, size_t maxLines) {
    const std::vector<std::string_view> a = Lines(before), b = Lines(after);
    // Common ends first: scene edits are local, so the table in between stays small.
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    // Bounded by what the head left over, so no line is counted twice.
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    const size_t n = a.size() - head - tail, m = b.size() - head - tail;
    if (n == 0 && m == 0) return {};
    // Longest common subsequence of the middle lines.
    std::vector<std::vector<uint32_t>> lcs(n + 1, std::vector<uint32_t>(m + 1, 0));
    // Filled from the end: lcs[i][j] is the best match length from i and j onward.
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            lcs[i][j] = a[head + i] == b[head + j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::string out;
    size_t shown = 0;
    auto emit = [&](char sign, size_t line, std::string_view text) {
        // Counts past the limit too, for the closing "more" line.
        if (shown++ < maxLines) {
            out += sign;
            out += std::to_string(line + 1);
            out += ": ";
            out += text;
            out += '\n';
        }
    };
    // Ties go to removal, so "a" against "b" gives "-1: a", then "+1: b".
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[head + i] == b[head + j]) {
            ++i, ++j;
        } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
            emit('-', head + i, a[head + i]);
            ++i;
        } else {
            emit('+', head + j, b[head + j]);
            ++j;
        }
    }
    if (shown > maxLines) out += "... and " + std::to_string(shown - maxLines) + " more changed lines\n";
    return out;
}

}  // namespace bf
