// Turns a tool's help text, the one source of its usage, into what the build needs of it:
//   glintkit_help_page cpp HELP.txt OUT.cpp            the text as glintkit_help::kText, which
//                                                       the tool prints for --help (with what
//                                                       it adds, as the studio its keys)
//   glintkit_help_page man PROGRAM OUT.1 VERSION       the manual page, in roff, of what
//                                                       PROGRAM --help prints
//
// The help text is plain text in paragraphs separated by blank lines:
// - the first starts with "usage: NAME ...": the synopsis (continuation lines indented);
// - the paragraphs after it and before the first heading: the description (its first sentence
//   is also the page's one-line summary);
// - a line of its own ending in ':' (as "Options:") starts a section; a heading with a remark
//   in parentheses, "Outputs (at least one):", keeps the remark as the section's first line;
//   a paragraph that starts with a heading of a word or two and text ("Keys: Space pause, ...")
//   is a section of that text;
// - a line indented by two spaces, a term, two or more spaces and its meaning, is an item;
//   lines indented as far as the meaning continue it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::size_t indentOf(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? line.size() : first;
}

// Roff text: backslashes escaped, minus signs where options are spelt, no line taken as a
// request.
std::string roff(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '[' ||
                                text[i - 1] == '-' || text[i - 1] == '(' || text[i - 1] == ',')) {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

std::string upper(std::string text) {
    for (char& c : text)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return text;
}

bool isHeading(const std::string& line) {
    return !line.empty() && line[0] >= 'A' && line[0] <= 'Z' && line.back() == ':' &&
           line.find(": ") == std::string::npos;
}

// "Keys: text": the heading's length, or 0 when the line does not start with one of at most two
// words.
std::size_t inlineHeading(const std::string& line) {
    const std::size_t colon = line.find(": ");
    if (line.empty() || line[0] < 'A' || line[0] > 'Z' || colon == std::string::npos)
        return 0;
    int spaces = 0;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = line[i];
        if (c == ' ')
            ++spaces;
        else if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return 0;
    }
    return spaces <= 1 ? colon : 0;
}

// "  TERM  MEANING": where the meaning starts, or 0 when the line is no item.
std::size_t meaningColumn(const std::string& line) {
    if (!startsWith(line, "  ") || line.size() < 3 || line[2] == ' ')
        return 0;
    const std::size_t gap = line.find("  ", 2);
    if (gap == std::string::npos)
        return 0;
    const std::size_t meaning = line.find_first_not_of(' ', gap);
    return meaning == std::string::npos ? 0 : meaning;
}

std::string manualPage(const std::vector<std::string>& lines, const std::string& version,
                       std::string* error) {
    if (lines.empty() || !startsWith(lines[0], "usage: ")) {
        *error = "the help text does not start with \"usage: NAME\"";
        return "";
    }
    const std::string synopsis = lines[0].substr(7);
    const std::string name = synopsis.substr(0, synopsis.find(' '));
    std::size_t i = 0;
    std::vector<std::string> usage;
    for (; i < lines.size() && !lines[i].empty(); ++i)
        usage.push_back(i == 0 ? synopsis : lines[i].substr(indentOf(lines[i])));
    while (i < lines.size() && lines[i].empty())
        ++i;
    if (i == lines.size() || isHeading(lines[i])) {
        *error = "the help text has no description after its usage";
        return "";
    }
    std::string summary = lines[i];
    const std::size_t stop = summary.find(". ");
    summary = summary.substr(0, stop == std::string::npos ? summary.size() : stop);
    if (!summary.empty() && summary.back() == '.')
        summary.pop_back();
    if (!summary.empty() && summary[0] >= 'A' && summary[0] <= 'Z')
        summary[0] = static_cast<char>(summary[0] - 'A' + 'a');

    std::ostringstream page;
    page << ".TH " << upper(name) << " 1 \"\" \"glintkit " << version << "\" \"User Commands\"\n"
         << ".SH NAME\n"
         << roff(name) << " \\- " << roff(summary) << "\n"
         << ".SH SYNOPSIS\n"
         << ".nf\n";
    for (const std::string& line : usage)
        page << roff(line) << "\n";
    page << ".fi\n"
         << ".SH DESCRIPTION\n";
    bool paragraphOpen = true;
    std::size_t continuation = 0;  // the meaning's column while an item goes on
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) {
            paragraphOpen = false;
            continuation = 0;
            continue;
        }
        if (isHeading(line)) {
            std::string title = line.substr(0, line.size() - 1);
            std::string remark;
            const std::size_t open = title.find(" (");
            if (open != std::string::npos && title.back() == ')') {
                remark = title.substr(open + 2, title.size() - open - 3);
                title = title.substr(0, open);
            }
            page << ".SH " << roff(upper(title)) << "\n";
            if (!remark.empty())
                page << roff(remark) << "\n";
            paragraphOpen = true;
            continuation = 0;
            continue;
        }
        const std::size_t inlineTitle = paragraphOpen ? 0 : inlineHeading(line);
        if (inlineTitle != 0) {
            page << ".SH " << roff(upper(line.substr(0, inlineTitle))) << "\n"
                 << roff(line.substr(inlineTitle + 2)) << "\n";
            paragraphOpen = true;
            continuation = 0;
            continue;
        }
        if (continuation != 0 && indentOf(line) == continuation) {
            page << roff(line.substr(continuation)) << "\n";
            continue;
        }
        const std::size_t meaning = meaningColumn(line);
        if (meaning != 0) {
            const std::string term = line.substr(2, line.find("  ", 2) - 2);
            page << ".TP\n.B " << roff(term) << "\n" << roff(line.substr(meaning)) << "\n";
            continuation = meaning;
            paragraphOpen = true;
            continue;
        }
        if (!paragraphOpen || continuation != 0)
            page << ".PP\n";
        page << roff(line.substr(indentOf(line))) << "\n";
        paragraphOpen = true;
        continuation = 0;
    }
    return page.str();
}

std::string cppSource(const std::string& text) {
    std::ostringstream out;
    out << "// Generated from the tool's help text by glintkit_help_page: edit the text.\n"
        << "namespace glintkit_help {\nextern const char kText[];\nconst char kText[] =\n";
    for (const std::string& line : linesOf(text)) {
        out << "    \"";
        for (const char c : line) {
            if (c == '"' || c == '\\')
                out << '\\';
            out << c;
        }
        out << "\\n\"\n";
    }
    out << "    \"\";\n}  // namespace glintkit_help\n";
    return out.str();
}

// What program --help prints, with leak reports of a sanitizer build off.
bool helpOf(const std::string& program, std::string* text) {
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string options =
        std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    std::string quoted = "'";
    for (const char c : program)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "' --help";
    std::FILE* pipe = ::popen(quoted.c_str(), "r");
    if (pipe == nullptr)
        return false;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text->append(buffer, got);
    return ::pclose(pipe) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "cpp" && argc == 4) || (mode == "man" && argc == 5))) {
        std::cerr << "usage: glintkit_help_page cpp HELP.txt OUT.cpp\n"
                     "       glintkit_help_page man PROGRAM OUT.1 VERSION\n";
        return 2;
    }
    std::string text;
    if (mode == "cpp") {
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream read;
        read << in.rdbuf();
        if (!in) {
            std::cerr << "glintkit_help_page: cannot read " << argv[2] << "\n";
            return 1;
        }
        text = read.str();
    } else if (!helpOf(argv[2], &text)) {
        std::cerr << "glintkit_help_page: " << argv[2] << " --help failed\n";
        return 1;
    }
    std::string error;
    const std::string out =
        mode == "cpp" ? cppSource(text) : manualPage(linesOf(text), argv[4], &error);
    if (!error.empty()) {
        std::cerr << argv[2] << ": " << error << "\n";
        return 1;
    }
    std::ofstream file(argv[3], std::ios::binary);
    file << out;
    file.close();
    if (!file) {
        std::cerr << "glintkit_help_page: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
