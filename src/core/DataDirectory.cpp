/*
 * Answers two questions: whether the arguments ask for the usage line, and what to tell a person
 * whose game data cannot be found. The second takes the directory and the reason it was chosen
 * from FileManager, whose first use builds the search paths, so SetCommandLine must come before
 * it. It then looks at the directory on disk afresh.
 */
#include "core/DataDirectory.h"

#include "core/FileManager.h"
#include "platform/Files.h"

#include <cstring>
#include <vector>

bool IsUsageRequest(int argc, const char* const* argv)
{
    for (int i = 1; i < argc && argv != nullptr; ++i)
    {
        if (argv[i] != nullptr && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0))
            return true;
    }
    return false;
}

std::string DataDirectoryFacts(std::string_view fileName)
{
    const std::string directory = FileManager::GetBaseDir();
    std::string facts;
    switch (FileManager::GetBaseDirSource())
    {
    case FileManager::BaseDirSource::Argument:
        facts = "The data directory given with -r is '" + directory + "'";
        break;
    case FileManager::BaseDirSource::EmptyArgument:
        facts = "-r names no directory, so the current directory '" + directory + "' was searched";
        break;
    case FileManager::BaseDirSource::CurrentDirectory:
        facts = "No data directory was given, so the current directory '" + directory + "' was searched";
        break;
    }
    // Turns "data//" into "data", while "/" keeps its one slash.
    std::string path = directory;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back(); // a file named with a trailing '/' would read as missing
    const auto status = platform::StatPath(path);
    std::vector<platform::DirectoryEntry> entries;
    // A directory whose listing fails ends in the last branch, as one that holds other files does.
    if (!status)
        facts += ": it does not exist.";
    else if (!status->isDirectory)
        facts += ": it is not a directory.";
    else if (platform::ListDirectory(path, entries) && entries.empty())
        facts += ": it is empty.";
    else
        facts += ": it has no usable '" + std::string(fileName) + "'.";
    facts += "\nStart the client with -r and the directory that holds the game data: client -r DIR";
    return facts;
}
