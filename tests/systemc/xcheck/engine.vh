// The Verilog side of the cross-check: reads the stimulus lines
// ("clocked v0 .. v15", hexadecimal) made from a vector file, applies each
// the way the SystemC harness does (inputs, settle, active clock edge,
// settle, print the outputs, idle edge) and prints the outputs with %h.
// The bench defines APPLY (inputs from v0..) and SHOW (the $display).
  integer fd, clocked;
  reg [127:0] v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15;
  initial begin
    m_clock = 1'b0;
    fd = $fopen(`STIMULUS, "r");
    while ($fscanf(fd, "%h %h %h %h %h %h %h %h %h %h %h %h %h %h %h %h %h\n", clocked, v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15) == 17) begin
      `APPLY
      #1;
      if (clocked) begin
        m_clock = 1'b1;
        #1;
      end
      `SHOW
      if (clocked) begin
        m_clock = 1'b0;
        #1;
      end
    end
    $finish;
  end
