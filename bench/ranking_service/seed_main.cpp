// Fills a storage for the load run: ranking_seed N (--data DIR | --database CONNINFO)
#include <cstdio>
#include <string>

#include "ranking_service/open_storage.h"
#include "seed_storage.h"

int main(int argc, char** argv) {
    const std::string option = argc == 4 ? argv[2] : "";
    if (option != "--data" && option != "--database") {
        std::fprintf(stderr, "usage: %s N --data DIR | --database CONNINFO\n", argv[0]);
        return 2;
    }
    ranking::StorageLocation location;
    if (option == "--data") location.folder = argv[3];
    else location.postgres = argv[3];
    ranking::OpenStorage(location, 1);  // creates the tables
    ranking::bench::SeedRanking(*ranking::bench::Connect(location), std::stoll(argv[1]));
    return 0;
}
