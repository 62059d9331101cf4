set(BENCH_LIBS editor_ui glowmere_test_support benchmark::benchmark Qt6::Widgets)
