set(BENCH_LIBS editor_ui glowmere_testing_dialogs editor_services glowmere_test_support Qt6::Widgets Qt6::Network)
