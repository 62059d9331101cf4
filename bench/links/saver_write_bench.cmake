set(BENCH_LIBS editor_build PNG::PNG benchmark::benchmark)
