set(BENCH_LIBS editor_ui glowmere_testing_dialogs glowmere_test_support benchmark::benchmark Qt6::Widgets)
