// orvrecovery: writes the recovery file the program would keep for a song, as
// seeds for the recovery file's fuzz target.
//
//   orvrecovery SONG.orv OUT
#include <iostream>
#include <memory>

#include "history/recovery_file.h"
#include "music/song_document.h"
#include "music/song_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: orvrecovery SONG.orv OUT\n";
        return 2;
    }
    auto song = std::make_unique<orv::SongDocument>();
    if (!orv::LoadSong(*song, argv[1])) {
        std::cerr << "orvrecovery: cannot read " << argv[1] << "\n";
        return 1;
    }
    if (!orv::WriteRecoveryFile(argv[2], orv::TakeSnapshot(*song), argv[1])) {
        std::cerr << "orvrecovery: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
