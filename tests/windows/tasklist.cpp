// Stands in for Windows' tasklist under Wine, whose own prints nothing. Prints the table that
// tasklist prints, listing the image names of tasklist.txt beside this program (one per line), and
// leaves tasklist.ran beside itself so that a test sees which copy ran.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring ownPathWithoutSuffix()
{
    // Starts at MAX_PATH and doubles while the returned length fills the whole buffer, which is
    // how a truncated path shows.
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        // On failure an empty path comes back, and main then exits with 1.
        if (length == 0)
            return {};
        if (length < path.size()) {
            std::wstring own(path.data(), length);
            const std::size_t dot = own.find_last_of(L'.');
            const std::size_t slash = own.find_last_of(L"\\/");
            // Only a dot after the last separator starts a suffix, so a dot in a folder name is
            // kept: C:\a.b\tool stays whole.
            if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
                own.erase(dot);
            return own;
        }
        path.resize(path.size() * 2);
    }
}

std::vector<std::string> imageNames(const std::wstring &listPath)
{
    std::vector<std::string> names;
    FILE *list = _wfopen(listPath.c_str(), L"rb");
    if (!list)
        return names;
    std::string line;
    for (int c = std::fgetc(list);; c = std::fgetc(list)) {
        if (c == EOF || c == '\n') {
            // Trailing carriage returns and spaces are dropped, so CR LF lines give clean names,
            // and blank lines are skipped.
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            if (!line.empty())
                names.push_back(line);
            line.clear();
            if (c == EOF)
                break;
        } else {
            line.push_back(char(c));
        }
    }
    std::fclose(list);
    return names;
}

void printRow(const std::string &image, unsigned pid, const char *session, unsigned sessionNumber,
              const char *memory)
{
    // Image names are padded and cut to 25 characters so the columns line up under the header.
    std::printf("%-25.25s %8u %-16s %11u %12s\n", image.c_str(), pid, session, sessionNumber,
                memory);
}

} // namespace

int main()
{
    const std::wstring own = ownPathWithoutSuffix();
    if (own.empty())
        return 1;

    // The marker file is created empty; only its existence matters.
    if (FILE *mark = _wfopen((own + L".ran").c_str(), L"wb"))
        std::fclose(mark);

    std::printf("\n");
    std::printf("Image Name                     PID Session Name        Session#    Mem Usage\n");
    std::printf("========================= ======== ================ =========== ============\n");
    printRow("System Idle Process", 0, "Services", 0, "8 K");
    printRow("System", 4, "Services", 0, "9,876 K");
    printRow("explorer.exe", 3120, "Console", 1, "95,412 K");
    // Listed names get PIDs 4000, 4004, 4008 and so on, in file order.
    unsigned pid = 4000;
    for (const std::string &name : imageNames(own + L".txt")) {
        printRow(name, pid, "Console", 1, "21,504 K");
        pid += 4;
    }
    return 0;
}
