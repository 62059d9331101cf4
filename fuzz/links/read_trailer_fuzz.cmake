set(FUZZ_LIBS glowmere_archive)
