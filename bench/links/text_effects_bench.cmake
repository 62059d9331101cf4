set(BENCH_LIBS glowmere_text platform_qt benchmark::benchmark Qt6::Gui)
