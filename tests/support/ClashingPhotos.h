#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

// Writes into `folder` photos whose names clash once converted: "Фото", one
// of the marks that all convert to "_", a number and ".JPG", three of each
// mark, each file bigger than the one before. Gives how many it wrote.
inline std::size_t WriteClashingPhotos(const std::filesystem::path& folder)
{
    const std::string marks = " !#$%&'()+,;=@";
    for (std::size_t i = 0; i < 3 * marks.size(); ++i)
        WriteFile(folder / ("Фото" + marks.substr(i % marks.size(), 1) + std::to_string(i / marks.size()) + ".JPG"),
                  std::string(i * 1000, 'p'));
    return 3 * marks.size();
}

// Writes into the target `folder` files under names the photos above would
// take, the first plain one and a numbered one, as an earlier run left them.
inline void WriteNamesTakenBefore(const std::filesystem::path& folder)
{
    WriteFile(folder / "foto_0.jpg", "earlier");
    WriteFile(folder / "3foto_1.jpg", "earlier");
}
