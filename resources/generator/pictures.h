#pragma once
// The program's own pictures: a made-up landscape preview for each listed
// map and a standing figure for each job and gender. Integer arithmetic only,
// so every run on every machine gives the same bytes.

#include "gif_writer.h"

#include <string>
#include <vector>

namespace velkor::pictures {

constexpr int kPreviewSize = 256;
constexpr int kJobCount = 19;
constexpr int kJobPictureWidth = 64;
constexpr int kJobPictureHeight = 96;

// The maps of Data/MapList.txt, in list order (".gat" names).
const std::vector<std::string>& ListedMaps();

// The preview of a listed map, 256 x 256; throws std::invalid_argument for a
// name that is not listed.
IndexedImage MapPreview(const std::string& mapName);

// The picture of job 0 to 18, male or female.
IndexedImage JobPicture(int job, bool female);

// "07M.gif" for job 7, male.
std::string JobPictureName(int job, bool female);
// "harbor_town.gif" for "harbor_town.gat".
std::string PreviewName(const std::string& mapName);

// Writes every picture under dataDir ("Maps/" and "Classes/Images/", made
// when missing). Returns the number of files written; -1 when one failed.
int WriteAllPictures(const std::string& dataDir);

} // namespace velkor::pictures
