G21 (Fräser)G0 X0 Y0G1 X10
G2 X20 I5 J0 ; Ã©bauche%