set(BENCH_LIBS glowmere_archive benchmark::benchmark)
