# The play world's sources below tests/support/: a test library of their own and compiled into the
# UI fuzz target, both free of the test framework.
set(VQ_PLAY_WORLD_NAMES AssetFixtures DevModel EngineHarness ImageFiles Monkey PlayWorld TableFixture)
