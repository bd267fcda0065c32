<GameProjectFile>
  <Content ctype="GameProjectContent">
    <Content>
      <Animation Duration="180" Speed="1">
        <Timeline ActionTag="1" FrameType="PositionFrame">
          <PointFrame FrameIndex="0" X="-190" Y="-15"/>
          <PointFrame FrameIndex="90" X="-190" Y="25"/>
          <PointFrame FrameIndex="180" X="-190" Y="-15"/>
        </Timeline>
        <Timeline ActionTag="2" FrameType="ScaleFrame">
          <PointFrame FrameIndex="0" X="1" Y="1"/>
          <PointFrame FrameIndex="90" X="1.08" Y="1.08"/>
          <PointFrame FrameIndex="180" X="1" Y="1"/>
        </Timeline>
      </Animation>
      <ObjectData Name="invitation">
        <Children>
          <NodeObjectData Name="card" ctype="ImageViewObjectData" Alpha="150" Scale9Enable="True"
                          Scale9OriginX="16" Scale9OriginY="16" Scale9Width="16" Scale9Height="16">
            <Size X="620" Y="300"/>
            <AnchorPoint ScaleX="0.5" ScaleY="0.5"/>
            <CColor A="255" R="110" G="44" B="72"/>
            <FileData Type="Normal" Path="panel.png"/>
          </NodeObjectData>
          <NodeObjectData Name="lantern" ActionTag="1" ctype="SpriteObjectData">
            <Size X="96" Y="140"/>
            <Position X="-190" Y="-15"/>
            <Scale ScaleX="1.3" ScaleY="1.3"/>
            <AnchorPoint ScaleX="0.5" ScaleY="0.5"/>
            <FileData Type="Normal" Path="lantern.png"/>
          </NodeObjectData>
          <NodeObjectData Name="title" ActionTag="2" ctype="TextObjectData" LabelText="Lantern night" FontSize="42">
            <Position X="90" Y="45"/>
            <AnchorPoint ScaleX="0.5" ScaleY="0.5"/>
            <CColor A="255" R="255" G="196" B="110"/>
          </NodeObjectData>
          <NodeObjectData Name="place" ctype="TextObjectData" LabelText="Place and time" FontSize="24">
            <Position X="90" Y="-35"/>
            <AnchorPoint ScaleX="0.5" ScaleY="0.5"/>
          </NodeObjectData>
        </Children>
      </ObjectData>
    </Content>
  </Content>
</GameProjectFile>
